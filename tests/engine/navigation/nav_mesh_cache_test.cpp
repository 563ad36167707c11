/*
 * Checks that a navigation mesh kept on disk can stand in for a fresh build, and that a file which
 * does not fit is refused. The fixture builds one mesh and derives its key from the same input and
 * settings; tests store it under that key, load it back, or alter the file's bytes in between.
 * Later tests go through NavigationSystem, which tries the cache before it builds and can also
 * reuse the last mesh from memory.
 */
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_cache.h"
#include "engine/navigation/navigation_system.h"
#include "nav_test_scenes.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace engine;
using namespace navtest;
namespace fs = std::filesystem;

namespace {

// Several tiles, a wall to go round, a terrain grid and an island out of reach.
NavMeshBuildInput cacheScene() {
    NavMeshBuildInput in = wallScene();
    in.append(islandScene());
    NavHeightGrid hills = rollingTerrain(30);
    // Moves the hills to start at z = 25, past the edge of the flat ground.
    hills.origin = Vec3(-20.0f, 0.0f, 25.0f);
    in.heightGrids.push_back(hills);
    return in;
}

class NavMeshCacheTest : public ::testing::Test {
protected:
    fs::path folder;
    NavMeshBuildInput input = cacheScene();
    NavSettings settings;
    std::uint64_t key = 0;
    NavMesh built;

    void SetUp() override {
        // The folder carries the test's name, so tests running at the same time do not touch each
        // other's files.
        folder = fs::path(::testing::TempDir()) /
                 ("navcache_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run may have left if it ended before TearDown.
        fs::remove_all(folder);
        // The key has to come from the same input and settings as the mesh, or stored files would
        // not match what they are filed under.
        key = navMeshKey(input, settings);
        ASSERT_TRUE(built.build(input, settings));
        ASSERT_GT(built.tileCount(), 4);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<char> fileBytes() const {
        // The cache object is made just to ask for the file's path. A missing file gives an empty
        // vector.
        std::ifstream in(NavMeshCache(folder).fileFor(key), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void writeFile(const std::vector<char>& bytes) const {
        // The old content is dropped first, so a shortened copy does not keep the old tail.
        std::ofstream out(NavMeshCache(folder).fileFor(key), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

// Tells one file from another under the same name; 0 stands for a file that cannot be read.
ino_t inodeOf(const fs::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(NavMeshCacheTest, CachedMeshAnswersExactlyAsAFreshBuild) {
    const NavMeshCache cache(folder);
    ASSERT_TRUE(cache.store(key, built));
    NavMesh cached;
    ASSERT_TRUE(cache.load(key, settings, cached));
    NavMesh fresh;
    ASSERT_TRUE(fresh.build(input, settings));

    EXPECT_EQ(cached.tileCount(), fresh.tileCount());
    EXPECT_EQ(cached.polygonCount(), fresh.polygonCount());
    // Covers the whole mesh; the trips below then check that queries on it agree as well.
    EXPECT_TRUE(cached.saveTiles() == fresh.saveTiles()) << "tiles differ byte for byte";

    const std::vector<std::pair<Vec3, Vec3>> trips = {
        {{-10, 0, -10}, {10, 0, 10}}, // round the wall
        {{0, 0, -5}, {0, 0, 5}},      // straight through it
        {{0, 0, 0}, {20, 0, 0}},      // to the island: partial
        {{-15, 0, 30}, {5, 0, 50}},   // over the hills
        {{-18, 0, -18}, {18, 0, 18}}, // corner to corner
        {{200, 0, 200}, {0, 0, 0}},   // far off the mesh
    };
    for (const auto& [from, to] : trips) {
        const NavPath a = cached.findPath(from, to);
        const NavPath b = fresh.findPath(from, to);
        EXPECT_EQ(a.status, b.status);
        // Points are compared exactly, not within a tolerance, because identical tiles should give
        // identical paths.
        EXPECT_EQ(a.points, b.points);
        const NavRaycastHit ra = cached.raycast(from, to);
        const NavRaycastHit rb = fresh.raycast(from, to);
        EXPECT_EQ(ra.hit, rb.hit);
        EXPECT_EQ(ra.position, rb.position);
    }
}

TEST_F(NavMeshCacheTest, DamagedFilesAreRefusedWithAReason) {
    const NavMeshCache cache(folder);
    ASSERT_TRUE(cache.store(key, built));
    const std::vector<char> good = fileBytes();
    const std::size_t header = 40;
    // With at least 141 bytes the middle lies at 70 or later, past the 40 of the header, so the
    // cases that cut or flip there hit tile data.
    ASSERT_GT(good.size(), header + 100);

    struct Damage {
        const char* name;
        std::function<void(std::vector<char>&)> apply;
        const char* reason;
    };
    // Each case must be refused for its own reason: a wrong length as cut short or to spare, a
    // flipped byte after the header as damaged, and changes at bytes 0, 8 and 16 by the header
    // field they touch. Flipping a bit keeps the length and is sure to change the byte.
    const std::vector<Damage> damages = {
        {"empty", [](auto& b) { b.clear(); }, "cut short"},
        {"half the header", [](auto& b) { b.resize(20); }, "cut short"},
        {"header only", [&](auto& b) { b.resize(header); }, "cut short"},
        {"half the tiles", [](auto& b) { b.resize(b.size() / 2); }, "cut short"},
        {"one byte short", [](auto& b) { b.pop_back(); }, "cut short"},
        {"bytes to spare", [](auto& b) { b.push_back(0); }, "to spare"},
        {"tile byte flipped", [](auto& b) { b[b.size() / 2] ^= 0x10; }, "damaged"},
        {"last byte flipped", [](auto& b) { b.back() ^= 1; }, "damaged"},
        {"not ours", [](auto& b) { b[0] = 'X'; }, "not a navigation cache"},
        {"other version", [](auto& b) { b[8] ^= 1; }, "another version"},
        {"other key", [](auto& b) { b[16] ^= 1; }, "other geometry"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Starts from the good bytes again, so damage does not add up from case to case.
        std::vector<char> bytes = good;
        d.apply(bytes);
        writeFile(bytes);
        LogCapture log;
        NavMesh out;
        EXPECT_FALSE(cache.load(key, settings, out));
        // A refused file must leave the mesh unready, not half filled.
        EXPECT_FALSE(out.ready());
        EXPECT_EQ(log.count("rebuilding the cached mesh"), 1u);
        EXPECT_TRUE(log.contains(d.reason));
    }
}

TEST_F(NavMeshCacheTest, NavigationSystemRebuildsAndRewritesADamagedFile) {
    NavigationSystem nav;
    nav.setCacheFolder(folder);
    nav.setBuildInput(input);
    {
        LogCapture log;
        ASSERT_TRUE(nav.rebuild());
        // With no file yet the system builds the mesh and stores it, which gives the next lines a
        // file to damage.
        EXPECT_TRUE(log.contains("none cached yet"));
    }
    // Found through the fixture's key, which works because this system has the same input and
    // default settings.
    std::vector<char> bytes = fileBytes();
    bytes.resize(bytes.size() - 7);
    writeFile(bytes);

    // A second system has no mesh in memory to fall back on, so it must go to the damaged file.
    NavigationSystem second;
    second.setCacheFolder(folder);
    second.setBuildInput(input);
    {
        LogCapture log;
        ASSERT_TRUE(second.rebuild());
        EXPECT_TRUE(log.contains("cut short"));
    }
    EXPECT_EQ(second.mesh().polygonCount(), built.polygonCount());
    NavMesh reloaded;
    EXPECT_TRUE(NavMeshCache(folder).load(key, settings, reloaded)) << "file was not rewritten";
}

TEST_F(NavMeshCacheTest, KeyFollowsGeometryAndSettingsButNotThreads) {
    // Each entry makes one small change that must give another key. The rewired triangle keeps the
    // same vertices and index count, so the order of indices has to count too.
    const std::vector<std::pair<const char*, std::function<void(NavMeshBuildInput&, NavSettings&)>>>
        changes = {
            {"vertex nudged", [](auto& in, auto&) { in.vertices[3].x += 0.001f; }},
            {"triangle added", [](auto& in, auto&) { addGround(in, 30, 30, 31, 31); }},
            {"triangle rewired", [](auto& in, auto&) { std::swap(in.indices[0], in.indices[1]); }},
            {"height changed", [](auto& in, auto&) { in.heightGrids[0].heights[5] += 0.01f; }},
            {"grid moved", [](auto& in, auto&) { in.heightGrids[0].origin.y += 1.0f; }},
            {"grid dropped", [](auto& in, auto&) { in.heightGrids.clear(); }},
            {"agentRadius", [](auto&, auto& s) { s.agentRadius += 0.1f; }},
            {"agentHeight", [](auto&, auto& s) { s.agentHeight += 0.1f; }},
            {"agentMaxClimb", [](auto&, auto& s) { s.agentMaxClimb += 0.1f; }},
            {"agentMaxSlope", [](auto&, auto& s) { s.agentMaxSlope += 1.0f; }},
            {"cellSize", [](auto&, auto& s) { s.cellSize += 0.05f; }},
            {"cellHeight", [](auto&, auto& s) { s.cellHeight += 0.05f; }},
            {"tileSize", [](auto&, auto& s) { s.tileSize += 8; }},
        };
    for (const auto& [name, change] : changes) {
        NavMeshBuildInput in = input;
        NavSettings s = settings;
        change(in, s);
        EXPECT_NE(navMeshKey(in, s), key) << name;
    }
    NavSettings threads = settings;
    // The number of threads affects how the mesh is built, not what comes out, so a cached file
    // stays usable when it changes.
    threads.buildThreads = 3;
    EXPECT_EQ(navMeshKey(input, threads), key);
    // The scene is put together again from nothing, so the key has to follow content and not where
    // the data lies in memory.
    EXPECT_EQ(navMeshKey(cacheScene(), settings), key);
}

TEST_F(NavMeshCacheTest, StoreReplacesTheFileWholeAndLeavesNoTemporaries) {
    const NavMeshCache cache(folder);
    ASSERT_TRUE(cache.store(key, built));
    const fs::path file = cache.fileFor(key);
    const ino_t first = inodeOf(file);
    // Someone still reading the old file keeps it whole: the new one is renamed over it.
    std::ifstream reader(file, std::ios::binary);
    ASSERT_TRUE(cache.store(key, built));
    // A new inode means a new file took the name; writing into the old one would have kept the
    // number.
    EXPECT_NE(inodeOf(file), first);
    // The reader was opened before the second store, so it still reads the old file. Its bytes
    // equal the new ones because the same mesh was stored twice.
    const std::vector<char> old{std::istreambuf_iterator<char>(reader), {}};
    EXPECT_EQ(old, fileBytes());
    int entries = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        ++entries;
        EXPECT_EQ(e.path(), file);
    }
    EXPECT_EQ(entries, 1);

    // A folder that cannot be made: nothing kept, nothing half written, no crash.
    std::ofstream(folder / "blocker") << "x";
    LogCapture log;
    // The path runs into an ordinary file where a folder would have to be, so the folder cannot be
    // made and store must report failure.
    EXPECT_FALSE(NavMeshCache(folder / "blocker").store(key, built));
    EXPECT_TRUE(log.contains("could not keep the mesh"));
}

TEST_F(NavMeshCacheTest, ReloadOfTheSameSceneKeepsTheBuiltMesh) {
    World world;
    NavigationSystem nav; // no cache folder: reuse comes from memory alone
    nav.setBuildInput(input);
    ASSERT_TRUE(nav.rebuild());
    // The address of the implementation serves as its identity: the same pointer later means the
    // mesh was kept and not rebuilt.
    const NavMesh::Impl* first = nav.mesh().impl();

    // Unloading takes the mesh out of use but holds on to it until the next input shows whether it
    // fits.
    nav.sceneUnloading(world);
    EXPECT_FALSE(nav.mesh().ready());
    nav.setBuildInput(input);
    ASSERT_TRUE(nav.rebuild());
    EXPECT_EQ(nav.mesh().impl(), first) << "same scene was built again";

    nav.sceneUnloading(world);
    nav.setBuildInput(wallScene());
    ASSERT_TRUE(nav.rebuild());
    NavMesh wallOnly;
    ASSERT_TRUE(wallOnly.build(wallScene(), settings));
    // Compared with a mesh built directly from the wall scene, which a kept mesh of the larger
    // scene would not match.
    EXPECT_EQ(nav.mesh().polygonCount(), wallOnly.polygonCount())
        << "the last scene's mesh was kept for another";
}

} // namespace
