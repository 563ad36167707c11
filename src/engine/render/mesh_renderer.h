#pragma once

#include "engine/core/component.h"
#include "engine/render/material_look.h"

#include <string>
#include <vector>

namespace engine {

// Draws a named mesh (see MeshLibrary) at its object's transform. The materials list holds the
// looks a model can wear; materialIndex picks one (the skin swap).
class MeshRenderer : public Component {
public:
    const std::string& mesh() const { return mesh_; }
    void setMesh(std::string name) { mesh_ = std::move(name); }
    const std::vector<MaterialLook>& materials() const { return materials_; }
    void setMaterials(std::vector<MaterialLook> materials) { materials_ = std::move(materials); }
    int materialIndex() const { return materialIndex_; }
    // Out-of-range indices are logged and the first material is used.
    void setMaterialIndex(int index) { materialIndex_ = index; }
    // The material in use: the selected entry, or plain white when the list is empty.
    const MaterialLook& currentMaterial() const;
    void setColour(const Vec4& colour);
    bool castShadows() const { return castShadows_; }
    void setCastShadows(bool on) { castShadows_ = on; }
    void prepareLoad(LoadWork& work) override;

    std::string mesh_;
    std::vector<MaterialLook> materials_;
    int materialIndex_ = 0;
    bool castShadows_ = true;
    // A lighter stand-in drawn when the mesh's box is farther than farDistance from the main
    // camera, and cast by the shadow pass beyond farShadowDistance (both scaled by the quality
    // level; 0: never). Empty: the mesh always.
    std::string farMesh_;
    float farDistance_ = 0.0f;
    float farShadowDistance_ = 0.0f;

private:
    mutable int warnedIndex_ = -1;
};

} // namespace engine
