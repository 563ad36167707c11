#include "engine/runtime/terrain.h"

#include "engine/core/content_cache.h"
#include "engine/core/load_work.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/shaped_colliders.h"
#include "engine/render/generate/noise.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>

namespace engine {

PROWL_COMPONENT(Terrain) {
    t.field("generator", &Terrain::generator_)
        .field("size", &Terrain::size_)
        .range(1, 4000)
        .help("Width of the square terrain in metres (at least two cells).")
        .field("cellSize", &Terrain::cellSize_)
        .range(0.5, 50)
        .help("Metres between height samples.")
        .field("height", &Terrain::height_)
        .field("seed", &Terrain::seed_)
        .field("chunkCells", &Terrain::chunkCells_)
        .range(4, 512)
        .help("Cells along each side of one drawn chunk.")
        .field("snowLine", &Terrain::snowLine_)
        .field("rockSlope", &Terrain::rockSlope_)
        .field("meadowSnow", &Terrain::meadowSnow_)
        .field("water", &Terrain::water_)
        .field("waterColour", &Terrain::waterColour_)
        .field("collider", &Terrain::collider_)
        .field("castShadows", &Terrain::castShadows_);
}

bool terrainGenerator(const std::string& name, float size, float height, std::uint32_t seed,
                      float cellSize, HeightField& out, float& waterLevel) {
    const TerrainGenerator* generate = terrainGenerators().find(name);
    if (generate == nullptr) {
        return false;
    }
    TerrainShape shape = (*generate)({size, height, seed, std::clamp(cellSize, 0.5f, 50.0f)});
    out = std::move(shape.field);
    waterLevel = shape.waterLevel;
    return true;
}

Terrain* Terrain::main(World& world) {
    return world.findObjectOfType<Terrain>(true);
}

float Terrain::groundHeight(World& world, float x, float z, float fallback) {
    Terrain* t = main(world);
    return t != nullptr ? t->heightAt(x, z) : fallback;
}

// Heights and meshes of one set of terrain fields. Published to the cache once made on a worker;
// from then on only the main thread touches the mutable parts (defining the meshes, once).
struct TerrainBuild {
    HeightField field;
    float waterLevel = kNoWater;
    std::string meshPrefix; // "terrain@<key hash>/"
    struct Piece {
        std::string id;        // "<cx>_<cz>", or "water"
        mutable MeshData mesh; // emptied once the MeshLibrary has it
    };
    std::vector<Piece> pieces;
    bool hasMeshes = false;
    mutable MeshLibrary* library = nullptr; // where the pieces were defined

    TerrainBuild() = default;
    TerrainBuild(const TerrainBuild&) = delete;
    TerrainBuild& operator=(const TerrainBuild&) = delete;
    ~TerrainBuild() {
        // Kept across reloads while cached or drawn; the last holder frees the GPU copies.
        if (library != nullptr) {
            for (const Piece& p : pieces) {
                library->remove(meshPrefix + p.id);
            }
        }
    }
    std::size_t bytes() const {
        std::size_t n = field.heights.size() * sizeof(float);
        for (const Piece& p : pieces) {
            n += p.mesh.positions.size() * (2 * sizeof(Vec3) + sizeof(Vec4) + sizeof(Vec2)) +
                 p.mesh.indices.size() * sizeof(std::uint32_t);
        }
        // Once on the GPU the meshes still cost about as much there.
        return std::max(n, field.heights.size() * 64);
    }
    // The meshes go to `meshes` unless it already has them (a terrain of the same fields).
    void define(MeshLibrary& meshes) const {
        if (library != nullptr) {
            return;
        }
        for (const Piece& p : pieces) {
            const std::string name = meshPrefix + p.id;
            if (!meshes.contains(name)) {
                meshes.define(name, std::move(p.mesh));
            }
            p.mesh = MeshData{};
        }
        library = &meshes;
    }
};

namespace {

MeshData waterSheet(const HeightField& field, float waterLevel) {
    // One flat sheet over every cell that dips below the water; the banks hide its edges.
    MeshData water;
    const Vec3 up{0.0f, 1.0f, 0.0f};
    const int cellsX = field.width - 1, cellsZ = field.depth - 1;
    for (int z = 0; z < cellsZ; ++z) {
        for (int x = 0; x < cellsX; ++x) {
            const float lowest = std::min(
                {field.at(x, z), field.at(x + 1, z), field.at(x, z + 1), field.at(x + 1, z + 1)});
            if (lowest >= waterLevel) {
                continue;
            }
            const Vec3 p = field.samplePosition(x, z);
            const float c = field.cellSize;
            const float y = waterLevel;
            // A faint ripple of shade keeps the ice from reading as one flat sticker.
            const float shade = 0.95f + 0.05f * hash2(x, z, 31);
            const Vec4 colour{shade, shade, shade, 1.0f};
            const auto a = water.addVertex({p.x, y, p.z}, up, colour);
            const auto b = water.addVertex({p.x, y, p.z + c}, up, colour);
            const auto d = water.addVertex({p.x + c, y, p.z + c}, up, colour);
            const auto e = water.addVertex({p.x + c, y, p.z}, up, colour);
            water.addQuad(a, b, d, e);
        }
    }
    return water;
}

std::string hexOf(const std::string& text) {
    const std::size_t h = std::hash<std::string>{}(text);
    char out[17];
    std::snprintf(out, sizeof out, "%016zx", h);
    return out;
}

} // namespace

Vec3 Terrain::origin() const {
    return transform().position();
}

const HeightField& Terrain::field() {
    ensureBuilt();
    return *field_;
}

float Terrain::heightAt(float x, float z) {
    ensureBuilt();
    const Vec3 o = origin();
    return o.y + field_->sample(x - o.x, z - o.z);
}

Vec3 Terrain::normalAt(float x, float z) {
    ensureBuilt();
    const Vec3 o = origin();
    return field_->normal(x - o.x, z - o.z);
}

bool Terrain::isWater(float x, float z) {
    return heightAt(x, z) < origin().y + waterLevel_;
}

bool Terrain::contains(float x, float z) {
    ensureBuilt();
    const Vec3 o = origin();
    return field_->contains(x - o.x, z - o.z);
}

std::string Terrain::buildKey() const {
    char text[256];
    std::snprintf(text, sizeof text, "|%.9g|%.9g|%d|%.9g|%d|%.9g|%.9g|%.9g|%d", size_, height_,
                  seed_, cellSize_, chunkCells_, snowLine_, rockSlope_, meadowSnow_,
                  water_ ? 1 : 0);
    return "terrain|" + generator_ + text;
}

void Terrain::generate(TerrainBuild& out) const {
    if (!terrainGenerator(generator_, size_, height_, static_cast<std::uint32_t>(seed_), cellSize_,
                          out.field, out.waterLevel)) {
        terrainGenerator("flat", size_, height_, 0, cellSize_, out.field, out.waterLevel);
    }
}

namespace {

// A chunk's lighter mesh is "<chunk mesh>/far": drawn past kFarDrawDistance from the camera, and
// cast into the shadow map past kFarShadowDistance (metres to the chunk's box, at medium
// quality), where its coarser relief no longer shows in the shadows near the camera.
constexpr const char* kFarSuffix = "/far";
constexpr float kFarDrawDistance = 120.0f;
constexpr float kFarShadowDistance = 40.0f;

bool isFarPiece(const std::string& id) {
    return id.size() > 4 && id.compare(id.size() - 4, 4, kFarSuffix) == 0;
}

// The chunk and water meshes of a build's heights.
void makePieces(TerrainBuild& b, const TerrainPalette& palette, int chunkCells, bool water) {
    const HeightField& field = b.field;
    const int step = std::clamp(chunkCells, 4, 512);
    const int cellsX = field.width - 1, cellsZ = field.depth - 1;
    for (int cz = 0; cz * step < cellsZ; ++cz) {
        for (int cx = 0; cx * step < cellsX; ++cx) {
            TerrainRegion region{cx * step, cz * step, std::min((cx + 1) * step, cellsX),
                                 std::min((cz + 1) * step, cellsZ)};
            const std::string id = std::to_string(cx) + "_" + std::to_string(cz);
            b.pieces.push_back({id, makeTerrainMesh(field, palette, region)});
            b.pieces.push_back({id + kFarSuffix, makeTerrainFarMesh(field, palette, region)});
        }
    }
    if (water && b.waterLevel >= -1e8f) {
        MeshData sheet = waterSheet(field, b.waterLevel);
        if (!sheet.empty()) {
            b.pieces.push_back({"water", std::move(sheet)});
        }
    }
    b.hasMeshes = true;
}

} // namespace

void Terrain::prepareLoad(LoadWork& work) {
    auto* cache = world().services().get<ContentCache>();
    const bool drawn = world().services().get<RenderSystem>() != nullptr;
    const std::string key = buildKey();
    if (cache != nullptr) {
        if (auto kept = cache->find<TerrainBuild>(key); kept && (kept->hasMeshes || !drawn)) {
            build_ = std::const_pointer_cast<TerrainBuild>(kept);
            return;
        }
    }
    // The fields are copied: the component is not to be read from a worker.
    auto made = std::make_shared<TerrainBuild>();
    made->meshPrefix = "terrain@" + hexOf(key) + "/";
    TerrainPalette palette;
    palette.snowLine = snowLine_;
    palette.rockSlope = rockSlope_;
    palette.meadowSnow = meadowSnow_;
    palette.seed = static_cast<std::uint32_t>(seed_);
    const bool known = terrainGenerators().find(generator_) != nullptr;
    const std::string generator = known ? generator_ : "flat";
    const float size = size_, height = height_, cellSize = cellSize_;
    const std::uint32_t seed = known ? static_cast<std::uint32_t>(seed_) : 0u;
    const int chunkCells = chunkCells_;
    const bool water = water_;
    work.onWorker(
        "terrain",
        [made, palette, generator, size, height, seed, cellSize, chunkCells, water, drawn] {
            terrainGenerator(generator, size, height, seed, cellSize, made->field,
                             made->waterLevel);
            if (drawn) {
                TerrainPalette p = palette;
                p.waterLevel = made->waterLevel;
                makePieces(*made, p, chunkCells, water);
            }
        },
        [this, made, key, cache](LoadWork& then) {
            build_ = made;
            if (cache != nullptr) {
                cache->put<TerrainBuild>(key, made, made->bytes());
            }
            // Each mesh goes to the GPU in a step of its own; the build owns them from now.
            if (auto* render = world().services().get<RenderSystem>()) {
                MeshLibrary& meshes = render->meshes();
                made->library = &meshes;
                for (const TerrainBuild::Piece& piece : made->pieces) {
                    then.onMain("uploads", [&meshes, made, &piece] {
                        const std::string name = made->meshPrefix + piece.id;
                        if (!meshes.contains(name)) {
                            meshes.define(name, std::move(piece.mesh));
                        }
                        piece.mesh = MeshData{};
                    });
                }
            }
        });
}

void Terrain::ensureBuilt() {
    if (field_ != nullptr) {
        return;
    }
    auto* cache = world().services().get<ContentCache>();
    const std::string key = buildKey();
    if (!build_ && cache != nullptr) {
        build_ = std::const_pointer_cast<TerrainBuild>(cache->find<TerrainBuild>(key));
    }
    if (!build_) {
        auto made = std::make_shared<TerrainBuild>();
        made->meshPrefix = "terrain@" + hexOf(key) + "/";
        generate(*made);
        build_ = made;
        if (cache != nullptr) {
            cache->put<TerrainBuild>(key, made, made->bytes());
        }
    }
    if (terrainGenerators().find(generator_) == nullptr) {
        std::string known;
        for (const std::string& name : terrainGenerators().names()) {
            known += (known.empty() ? "" : ", ") + name;
        }
        log("Terrain on " + gameObject().path() + ": no generator named '" + generator_ + "' (" +
            known + "); using flat");
    }
    field_ = &build_->field;
    waterLevel_ = build_->waterLevel;
}

void Terrain::awake() {
    ensureBuilt();
    buildMeshes();
    if (collider_) {
        buildCollider();
    }
}

void Terrain::onDestroy() {
    // The meshes stay while the cache keeps them for a reload; the last holder frees them,
    // unless the render system went first (a world outliving its systems at shutdown).
    if (build_ && world().services().get<RenderSystem>() == nullptr) {
        build_->library = nullptr;
    }
    chunkMeshes_.clear();
    build_.reset();
}

void Terrain::buildCollider() {
    auto* collider = getComponent<TerrainCollider>();
    if (collider == nullptr) {
        collider = &gameObject().addComponent<TerrainCollider>();
    }
    // The collider's grid starts at its centre offset; ours at the field's origin.
    collider->setCenter(field_->origin);
    collider->setHeights(field_->width, field_->depth, field_->cellSize, field_->heights);
}

void Terrain::buildMeshes() {
    auto* render = world().services().get<RenderSystem>();
    if (render == nullptr) {
        return;
    }
    if (!build_->hasMeshes) {
        // Heights made without meshes (a headless cache, or an early heightAt): add them once.
        TerrainPalette palette;
        palette.snowLine = snowLine_;
        palette.rockSlope = rockSlope_;
        palette.meadowSnow = meadowSnow_;
        palette.waterLevel = waterLevel_;
        palette.seed = static_cast<std::uint32_t>(seed_);
        makePieces(*build_, palette, chunkCells_, water_);
    }
    build_->define(render->meshes());
    for (const TerrainBuild::Piece& piece : build_->pieces) {
        const std::string name = build_->meshPrefix + piece.id;
        if (isFarPiece(piece.id)) {
            continue;
        }
        chunkMeshes_.push_back(name);
        const bool isWater = piece.id == "water";
        GameObject& child =
            world().createObject(isWater ? "Water" : "Chunk " + piece.id, &transform());
        child.setLayer(gameObject().layer());
        auto& r = child.addComponent<MeshRenderer>();
        r.setMesh(name);
        if (isWater) {
            r.setCastShadows(false);
            MaterialLook m;
            m.colour = waterColour_;
            m.transparent = waterColour_.a < 0.999f;
            r.setMaterials({m});
        } else {
            r.setCastShadows(castShadows_);
            r.farMesh_ = name + kFarSuffix;
            r.farDistance_ = kFarDrawDistance;
            r.farShadowDistance_ = kFarShadowDistance;
        }
    }
}

} // namespace engine
