// The rules every pool keeps: keys, ids, the current item, and failures that leave
// no current item. One table over the pools instead of a copy per pool.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

#include "platform/engine/engine.h"
#include "platform/engine/engine_state.h"
#include "platform/engine/failed_loads.h"
#include "platform/system/paths.h"
#include "support/harness.h"
#include "support/temp_folder.h"
#include "platform/engine/fixtures.h"

namespace quorvel {
namespace {

// Parameterized gtest suites run one set of checks against every engine pool. Each pool is reached
// through a PoolCase row of lambdas over function-local static pool objects, and nullptr marks a
// call the pool lacks so the checks skip it. EnginePools drives create, select, set and get
// through one row at a time. EnginePoolIds replays short operation strings and compares the ids
// that a loop over the count reaches with a set of live ids it tracks itself. The fixtures make a
// temporary folder the program folder and write the content files before any load runs; the
// remaining tests cover failed loads, the log that QUORVEL_LOAD_LOG steers, and the camera and
// light pools' own rules.
std::string Content(const std::string& name) {
    return sys::ProgramFolder() + "\\content\\" + name;
}

// One pool seen through its handle. `set` and `get` are one setter and the getter
// that reads it back (0 when there is no current item).
struct PoolCase {
    // Shown by PrintTo and turned into the instantiated test's name, so a failure points at the
    // pool.
    const char* name;
    // Returns the new item's id, counting from 0 in creation order, or -1 when the create fails,
    // as with an empty key.
    std::function<int(const std::string& key)> create;
    std::function<bool(const std::string& key)> select;
    // False for an id that was never handed out or whose item was removed; the tests expect no
    // current item afterwards.
    std::function<bool(int id)> selectId;
    // -1 when no item is current, unlike `get`, which gives 0 in that state.
    std::function<int()> currentId;
    std::function<int()> count;
    std::function<void()> remove;  // empty: the pool has no remove
    std::function<void()> clear;   // empty: the pool has no clear
    // Texture and sound rows leave `set` and `get` as nullptr, and every check on item values is
    // guarded by `if (p.set)`.
    std::function<void(float)> set;
    std::function<float()> get;
};

// The pool objects are statics, so the capture-free lambdas can name them and they outlive each
// call. IdPools calls Pools() as well, so both suites drive the same objects.
std::vector<PoolCase> Pools() {
    static EngineMeshes meshes;
    static EngineTextures textures;
    static EngineMaterials materials;
    static EngineAnimatedModels models;
    static EngineParticles particles;
    static EngineSky sky;
    static EngineSounds sounds;
    static EngineDraw2D images;
    // Each getter asks for the scene when it runs, not when the table is built.
    auto scene = [] { return &engine::GetScene(); };
    // Rows are aggregate-initialised by position in PoolCase's field order: name, create, select,
    // selectId, currentId, count, remove, clear, set, get.
    return {
        {"meshes", [](const std::string& k) { return meshes.CreateMesh(k); },
         [](const std::string& k) { return meshes.SelectMesh(k); },
         [](int id) { return meshes.SelectMeshById(id); }, [] { return meshes.GetCurrentId(); },
         [] { return meshes.GetMeshCount(); }, [] { meshes.RemoveMesh(); }, [] { meshes.ClearMeshes(); },
         [](float v) { meshes.SetPosition(v, 0, 0); }, [] { return meshes.GetPosition().x; }},
        {"textures", [](const std::string& k) { return textures.LoadTexture(k, Content("red.bmp"), 0, 0); },
         [](const std::string& k) { return textures.SelectTexture(k); },
         [](int id) { return textures.SelectTextureById(id); }, [=] { return scene()->textures.CurrentId(); },
         [] { return textures.GetTextureCount(); }, [] { textures.RemoveTexture(); },
         [] { textures.ClearTextures(); }, nullptr, nullptr},
        {"materials", [](const std::string& k) { return materials.CreateMaterial(k); },
         [](const std::string& k) { return materials.SelectMaterial(k); },
         [](int id) { return materials.SelectMaterialById(id); },
         [=] { return scene()->materials.CurrentId(); }, [] { return materials.GetMaterialCount(); }, nullptr,
         [] { materials.ClearMaterials(); },
         [](float v) {
             // The value goes into the red component, and the getter below reads it back from
             // slots[0].r.
             materials.SetColourSlot1({v, 0, 0, 255});
         },
         [=] {
             // Current() is null when no item is current, and the getter then returns 0 as the
             // struct's rule requires.
             const auto* m = scene()->materials.Current();
             return m ? m->slots[0].r : 0.0f;
         }},
        {"animated models", [](const std::string& k) { return models.LoadModel(Content("tri.md2"), k); },
         [](const std::string& k) { return models.SelectModel(k); },
         [](int id) { return models.SelectModelById(id); }, [=] { return scene()->models.CurrentId(); },
         [] { return models.GetModelCount(); }, nullptr, [] { models.ClearModels(); },
         [](float v) { models.SetPosition(v, 0, 0); },
         [=] {
             const auto* m = scene()->models.Current();
             return m ? m->place.position.x : 0.0f;
         }},
        {"particle systems", [](const std::string& k) { return particles.CreateSystem(k); },
         [](const std::string& k) { return particles.SelectSystem(k); },
         [](int id) { return particles.SelectSystemById(id); }, [] { return particles.GetCurrentSystemId(); },
         [] { return particles.GetSystemCount(); }, nullptr, nullptr,
         [](float v) {
             // Only the emitter's x coordinate carries the test value.
             particles.SetEmitterPosition({v, 0, 0});
         },
         [=] {
             const auto* p = scene()->particles.Current();
             return p ? p->emitter.position.x : 0.0f;
         }},
        {"sky items", [](const std::string& k) { return sky.CreateSkyItem(k, 3, 1.0f); },
         [](const std::string& k) { return sky.SelectSkyItem(k); },
         [](int id) { return sky.SelectSkyItemById(id); }, [=] { return scene()->sky.CurrentId(); },
         [] { return sky.GetSkyItemCount(); }, [] { sky.RemoveSkyItem(); }, [] { sky.ClearSky(); },
         [](float v) {
             // The setter moves the flare source, and the getter reads the item position's x, so
             // the test expects the two to be the same coordinate.
             sky.SetFlareSource({v, 0, 0});
         },
         [] { return sky.GetItemPosition().x; }},
        {"sounds", [](const std::string& k) { return sounds.LoadSound(k, Content("beep.wav"), 0, 0); },
         [](const std::string& k) { return sounds.SelectSound(k); },
         [](int id) { return sounds.SelectSoundById(id); }, [=] { return scene()->sounds.CurrentId(); },
         [] { return sounds.GetSoundCount(); }, [] { sounds.RemoveSound(); }, [] { sounds.ClearSounds(); },
         nullptr, nullptr},
        {"2D images", [](const std::string& k) { return images.LoadImage(Content("red.bmp"), k, 0); },
         [](const std::string& k) { return images.SelectImage(k); },
         [](int id) { return images.SelectImageById(id); }, [] { return images.GetImageId(); },
         [] { return images.GetImageCount(); }, [] { images.RemoveImage(); }, [] { images.ClearImages(); },
         [](float v) {
             // A 2D position; only x carries the value.
             images.SetImagePosition({v, 0});
         },
         [=] {
             const auto* i = scene()->images.Current();
             return i ? i->position.x : 0.0f;
         }},
    };
}

// Test names and failure messages show the pool's name, not the record's bytes.
void PrintTo(const PoolCase& p, std::ostream* os) {
    *os << p.name;
}

// The fixture for the table suite: each test starts with the content files in place and a harness
// watching failed loads.
class EnginePools : public ::testing::TestWithParam<PoolCase> {
  protected:
    void SetUp() override {
        harness_.ExpectFailedLoad("no key");  // creates under an empty key fail on purpose
        // This runs before the writes, so the files land where Content() later points.
        test::UseAsProgramFolder(folder_);
        folder_.Write("content/red.bmp", test::SolidBmp(4, 4, 255, 0, 0));
        folder_.Write("content/tri.md2", test::TriangleMd2(2));
        folder_.Write("content/beep.wav", test::SoundBytes());
    }
    // folder_ is declared before harness_, so the harness is destroyed first and the folder
    // outlives it.
    test::TempFolder folder_;
    test::Harness harness_;
};

// The test expects an empty pool at the start, because the first create must get id 0.
TEST_P(EnginePools, KeysIdsAndTheCurrentItem) {
    const PoolCase& p = GetParam();
    EXPECT_EQ(p.create("a"), 0);
    EXPECT_EQ(p.create("b"), 1);
    // b was created last, so b (id 1) is the current item.
    EXPECT_EQ(p.currentId(), 1) << "a create makes the item current";
    EXPECT_EQ(p.count(), 2);

    EXPECT_TRUE(p.select("a"));
    EXPECT_EQ(p.currentId(), 0);
    // Only pools with a setter and getter check that values go to the selected item.
    if (p.set) {
        p.set(5);
        EXPECT_EQ(p.get(), 5);
    }

    // Keys are case-sensitive; a failed select leaves no current item, setters then do
    // nothing and getters give 0.
    EXPECT_FALSE(p.select("A"));
    EXPECT_EQ(p.currentId(), -1);
    if (p.set) {
        p.set(7);
        EXPECT_EQ(p.get(), 0);
        // The select reports success here; reselecting a shows whether set(7) leaked into it,
        // because a must still hold 5.
        p.select("a");
        EXPECT_EQ(p.get(), 5) << "the setter without a current item changed an item";
    }
    // 99 is far past ids 0 and 1, the only ones handed out so far.
    EXPECT_FALSE(p.selectId(99));
    EXPECT_EQ(p.currentId(), -1);
    EXPECT_TRUE(p.selectId(1));
    EXPECT_EQ(p.currentId(), 1);

    // An empty key is a failed create.
    EXPECT_EQ(p.create(""), -1);
    EXPECT_EQ(p.currentId(), -1);
    EXPECT_EQ(p.count(), 2);

    // The id the next successful create must get. Ids 0 and 1 are used, so `c` gets 2 and `d` then
    // gets 3 when the pool has both remove and clear; with only clear, `d` gets 2.
    int next = 2;
    if (p.remove) {
        // remove acts on the current item, so b (id 1) is selected first.
        p.selectId(1);
        p.remove();
        EXPECT_EQ(p.currentId(), -1);
        EXPECT_EQ(p.count(), 1);
        EXPECT_FALSE(p.selectId(1)) << "a removed item's id selects nothing";
        EXPECT_FALSE(p.select("b"));
        EXPECT_EQ(p.create("c"), next++) << "ids are never handed out again";
    }
    // This runs after any remove above, so it checks that both the surviving item and its key are
    // gone.
    if (p.clear) {
        p.clear();
        EXPECT_EQ(p.count(), 0);
        EXPECT_EQ(p.currentId(), -1);
        EXPECT_FALSE(p.select("a"));
        EXPECT_FALSE(p.selectId(0));
        EXPECT_EQ(p.create("d"), next++) << "a clear does not restart the ids";
    }
}

// Unlike lights (see the light test), these pools keep both items created under one key.
TEST_P(EnginePools, AKeyCreatedAgainNamesTheNewItemAndTheOldOneStays) {
    const PoolCase& p = GetParam();
    const int first = p.create("k");
    const int second = p.create("k");
    // The second create gets a new, higher id rather than reusing the first one.
    EXPECT_GT(second, first);
    EXPECT_TRUE(p.select("k"));
    EXPECT_EQ(p.currentId(), second);
    EXPECT_TRUE(p.selectId(first)) << "the older item keeps its id";
    EXPECT_EQ(p.count(), 2);
    // After the newer item goes, the key must resolve to the older one again.
    if (p.remove) {
        p.selectId(second);
        p.remove();
        EXPECT_TRUE(p.select("k"));
        EXPECT_EQ(p.currentId(), first) << "removing the newer item hands the key back";
    }
}

// Builds the suffix from the pool name: spaces are removed and the first letter is uppercased. For
// example, "animated models" becomes "Animatedmodels", and "2D images" becomes "2Dimages" because
// toupper leaves '2' as it is.
INSTANTIATE_TEST_SUITE_P(All, EnginePools, ::testing::ValuesIn(Pools()),
                         [](const ::testing::TestParamInfo<PoolCase>& param) {
                             std::string name = param.param.name;
                             std::erase(name, ' ');
                             name[0] = char(std::toupper(name[0]));
                             return name;
                         });

// The pools a loop over ids walks: the table above plus cameras and lights, which
// the game reaches by name or fixed id and which have no count of their own (their
// pools keep the same rule).
struct IdPoolCase {
    PoolCase pool;
    // The starting live set for each order and the live set after every 'x'.
    std::set<int> liveAfterClear;  // camera 0 survives a clear
};

void PrintTo(const IdPoolCase& p, std::ostream* os) {
    *os << p.pool.name;
}

// Each table row becomes an entry with an empty live set, and cameras and lights are added with
// rows of their own.
std::vector<IdPoolCase> IdPools() {
    static EngineCameras cameras;
    static EngineLights lights;
    std::vector<IdPoolCase> all;
    for (PoolCase& p : Pools())
        all.push_back({std::move(p), {}});
    // Selecting an unknown camera name makes a camera, so create is a select followed by reading
    // the current id. Cameras have no remove, so orders with l, f or m are skipped for them.
    all.push_back({{"cameras",
                    [](const std::string& k) {
                        cameras.SelectCamera(k);
                        return engine::GetScene().cameras.CurrentId();
                    },
                    [](const std::string& k) { return cameras.SelectCamera(k); },
                    [](int id) { return cameras.SelectCameraById(id); },
                    [] { return engine::GetScene().cameras.CurrentId(); },
                    [] { return engine::GetScene().cameras.Count(); }, nullptr,
                    [] { cameras.ClearCameras(); }, nullptr, nullptr},
                   {0}});
    // selectId and remove go to the scene's light pool through engine::State(). clear is nullptr,
    // so orders with 'x' are skipped for lights.
    all.push_back({{"lights", [](const std::string& k) { return lights.CreateLight(k, 100, 1, 0, 0, 0); },
                    [](const std::string& k) { return lights.SelectLight(k); },
                    [](int id) { return engine::State().scene.lights.SelectId(id); },
                    [] { return engine::GetScene().lights.CurrentId(); },
                    [] { return engine::GetScene().lights.Count(); },
                    [] { engine::State().scene.lights.RemoveCurrent(); }, nullptr, nullptr, nullptr},
                   {}});
    return all;
}

// Same files as EnginePools, but no "no key" expectation, because these orders only create under
// non-empty keys.
class EnginePoolIds : public ::testing::TestWithParam<IdPoolCase> {
  protected:
    void SetUp() override {
        test::UseAsProgramFolder(folder_);
        folder_.Write("content/red.bmp", test::SolidBmp(4, 4, 255, 0, 0));
        folder_.Write("content/tri.md2", test::TriangleMd2(2));
        folder_.Write("content/beep.wav", test::SoundBytes());
    }
    test::TempFolder folder_;
    test::Harness harness_;
};

// After creates, removes and clears in several orders, a loop over 0 .. count - 1
// selects exactly the live items, and the game's teardown loop (take the count once,
// select and remove each id) empties the pool.
TEST_P(EnginePoolIds, ALoopOverTheCountReachesExactlyTheLiveItems) {
    const PoolCase& p = GetParam().pool;
    // c create, l remove the highest live id, f remove the lowest, m one in between,
    // x clear.
    const char* orders[] = {"",     "ccc",  "cccl", "cccf",  "ccccmc",  "cclcc",
                            "ccfl", "ccll", "ccx",  "ccxcc", "cccxcfc", "cmcccmlc"};
    // Orders that need a call the pool lacks are skipped for that pool, not failed.
    for (const std::string order : orders) {
        if ((order.find_first_of("lfm") != std::string::npos && !p.remove) ||
            (order.find('x') != std::string::npos && !p.clear))
            continue;
        SCOPED_TRACE("order \"" + order + "\"");
        // Each order starts from a reset engine, and the expected live set starts from
        // liveAfterClear. For cameras, this means camera 0 is expected to exist after a reset.
        engine::ResetEngine();
        std::set<int> live = GetParam().liveAfterClear;
        int made = 0;
        for (char op : order) {
            if (op == 'c') {
                // Keys k0, k1 and so on stay unique across clears, so the duplicate-key rule never
                // comes into play here.
                const int id = p.create("k" + std::to_string(made++));
                ASSERT_GE(id, 0);
                live.insert(id);
                continue;
            }
            if (op == 'x') {
                p.clear();
                live = GetParam().liveAfterClear;
                continue;
            }
            // A remove step with nothing live touches neither the pool nor the expected set.
            if (live.empty()) continue;
            // 'f' picks the lowest live id, 'l' the highest, and 'm' the second lowest when more
            // than two are live, otherwise the highest. For "ccccmc", live {0,1,2,3} loses 1, and
            // the last create adds 4.
            auto target = op == 'f' ? live.begin() : std::prev(live.end());
            if (op == 'm' && live.size() > 2) target = std::next(live.begin());
            // ASSERT ends this pool's test at the first failure, because removing after a failed
            // select would hit the wrong item.
            ASSERT_TRUE(p.selectId(*target));
            p.remove();
            live.erase(target);
        }

        const int count = p.count();
        // The count is one past the highest live id, not the number of live items. Holes left by
        // removals stay counted, as with "cccf": live {1,2} gives a count of 3. Removing down to
        // nothing gives 0.
        EXPECT_EQ(count, live.empty() ? 0 : *live.rbegin() + 1);
        std::set<int> reached;
        // Ids inside holes must fail to select and leave no current item.
        for (int id = 0; id < count; ++id)
            if (p.selectId(id)) {
                EXPECT_EQ(p.currentId(), id);
                reached.insert(id);
            } else {
                EXPECT_EQ(p.currentId(), -1) << "id " << id;
            }
        EXPECT_EQ(reached, live);

        if (p.remove) {
            // n is read once before the loop. remove is called even when the select failed on a
            // hole, so a remove with no current item must not shrink the pool wrongly.
            for (int id = 0, n = p.count(); id < n; ++id) {
                p.selectId(id);
                p.remove();
            }
            EXPECT_EQ(p.count(), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, EnginePoolIds, ::testing::ValuesIn(IdPools()),
                         [](const ::testing::TestParamInfo<IdPoolCase>& param) {
                             std::string name = param.param.pool.name;
                             std::erase(name, ' ');
                             name[0] = char(std::toupper(name[0]));
                             return name;
                         });

// Loads of missing or damaged files create nothing, leave no current item, and go
// into the record of failed loads with the pool, key, path and reason.
TEST(EnginePoolLoads, AFailedLoadLeavesNoCurrentItemUsesNoIdAndIsRecorded) {
    test::TempFolder folder;
    test::UseAsProgramFolder(folder);
    folder.Write("content/red.bmp", test::SolidBmp(2, 2, 255, 0, 0));
    folder.Write("content/tri.md2", test::TriangleMd2(1));
    folder.Write("content/beep.wav", test::SoundBytes());
    folder.Write("content/box.3ds", test::Box3ds(-1, -1, -1, 1, 1, 1));
    folder.Write("content/junk.bmp", "not a picture");
    folder.Write("content/junk.3ds", "not a model");
    // A whole picture's header that asks for 100000 x 100000 pixels.
    std::string huge = test::SolidBmp(2, 2, 255, 0, 0);
    // Overwrites the 4-byte little-endian width and height fields at BMP offsets 18 and 22. 100000
    // is 0x000186A0, so the bytes written are A0 86 01 00.
    for (const std::size_t at : {std::size_t(18), std::size_t(22)})
        for (std::size_t i = 0; i < 4; ++i)
            huge[at + i] = char((100000u >> (8 * i)) & 0xff);
    folder.Write("content/huge.bmp", huge);
    // FIFOs with no writer: a reader that opened one would wait for ever.
    for (const char* name : {"fifo.jpg", "fifo.wav", "fifo.3ds"})
        ASSERT_EQ(mkfifo((folder.path() / "content" / name).c_str(), 0600), 0) << name;
    test::Harness h;
    // ExpectFailedLoad returns the harness, so the calls chain. Every failing case below must
    // match one of these fragments for the final UnexpectedFailedLoads check to pass.
    h.ExpectFailedLoad("nothere").ExpectFailedLoad("junk").ExpectFailedLoad("no key");
    h.ExpectFailedLoad("huge").ExpectFailedLoad("fifo");

    EngineTextures textures;
    EngineDraw2D images;
    EngineAnimatedModels models;
    EngineSounds sounds;
    EngineMeshes meshes;
    EngineMeshImporter importer;
    const auto& scene = h.Scene();
    // Each call opens, builds and closes a file, so one importer serves every mesh case; the id is
    // BuildMesh's, -1 on failure.
    auto buildMesh = [&](const char* file, const char* key) {
        importer.OpenModelFile(Content(file));
        const int id = importer.BuildMesh(key);
        importer.CloseModelFile();
        return id;
    };

    struct Case {
        const char* what;
        std::function<int()> good, failing;
        std::function<int()> currentId;
        // The check below compares the record's full path with Content() of this name.
        engine::FailedLoad recorded;  // path: the file's name only
    };
    // Each case pairs a good and a failing load on the same pool. A good key is loaded twice,
    // which the duplicate-key rule allows.
    const Case cases[] = {
        {"texture",
         [&] { return textures.LoadTexture("t", Content("red.bmp")); },
         [&] { return textures.LoadTexture("u", Content("nothere.bmp")); },
         [&] { return scene.textures.CurrentId(); },
         {"textures", "u", "nothere.bmp", "no such file"}},
        {"damaged texture",
         [&] { return textures.LoadTexture("t2", Content("red.bmp")); },
         [&] { return textures.LoadTexture("u2", Content("junk.bmp")); },
         [&] { return scene.textures.CurrentId(); },
         {"textures", "u2", "junk.bmp", "not a readable picture: not a jpeg, png or bmp picture"}},
        {"texture too large",
         [&] { return textures.LoadTexture("t4", Content("red.bmp")); },
         [&] { return textures.LoadTexture("u4", Content("huge.bmp")); },
         [&] { return scene.textures.CurrentId(); },
         {"textures", "u4", "huge.bmp",
          "not a readable picture: picture 100000 pixels wide, more than 16384"}},
        {"texture without a key",
         [&] { return textures.LoadTexture("t3", Content("red.bmp")); },
         [&] { return textures.LoadTexture("", Content("red.bmp")); },
         [&] { return scene.textures.CurrentId(); },
         {"textures", "", "red.bmp", "no key"}},
        {"image",
         [&] { return images.LoadImage(Content("red.bmp"), "i", 1); },
         [&] { return images.LoadImage(Content("nothere.jpg"), "j", 1); },
         [&] { return images.GetImageId(); },
         {"2D images", "j", "nothere.jpg", "no such file"}},
        {"image from a FIFO",
         [&] { return images.LoadImage(Content("red.bmp"), "i2", 1); },
         [&] { return images.LoadImage(Content("fifo.jpg"), "j2", 1); },
         [&] { return images.GetImageId(); },
         {"2D images", "j2", "fifo.jpg", "not a readable picture: not a regular file"}},
        {"animated model",
         [&] { return models.LoadModel(Content("tri.md2"), "m"); },
         [&] { return models.LoadModel(Content("nothere.md2"), "n"); },
         [&] { return scene.models.CurrentId(); },
         {"animated models", "n", "nothere.md2", "no such file"}},
        {"sound",
         [&] { return sounds.LoadSound("s", Content("beep.wav")); },
         [&] { return sounds.LoadSound("z", Content("nothere.wav")); },
         [&] { return scene.sounds.CurrentId(); },
         {"sounds", "z", "nothere.wav", "no such file"}},
        {"sound from a FIFO",
         [&] { return sounds.LoadSound("s2", Content("beep.wav")); },
         [&] { return sounds.LoadSound("z2", Content("fifo.wav")); },
         [&] { return scene.sounds.CurrentId(); },
         {"sounds", "z2", "fifo.wav", "not a readable sound: not a regular file"}},
        {"mesh",
         [&] { return buildMesh("box.3ds", "box"); },
         [&] { return buildMesh("nothere.3ds", "nobox"); },
         [&] { return meshes.GetCurrentId(); },
         {"meshes", "nobox", "nothere.3ds", "no such file"}},
        {"damaged mesh",
         [&] { return buildMesh("box.3ds", "box2"); },
         [&] { return buildMesh("junk.3ds", "junkbox"); },
         [&] { return meshes.GetCurrentId(); },
         {"meshes", "junkbox", "junk.3ds", "not a readable model: not a 3ds file or damaged"}},
        {"mesh from a FIFO",
         [&] { return buildMesh("box.3ds", "box3"); },
         [&] { return buildMesh("fifo.3ds", "fifobox"); },
         [&] { return meshes.GetCurrentId(); },
         {"meshes", "fifobox", "fifo.3ds", "not a readable model: not a regular file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken per case, so each case checks only the record its own failure adds.
        const std::size_t before = engine::FailedLoads().size();
        // The good load runs first, so an item is current and the failing load's clearing of it is
        // visible.
        const int id = c.good();
        EXPECT_GE(id, 0);
        EXPECT_EQ(c.currentId(), id);
        EXPECT_EQ(engine::FailedLoads().size(), before) << "a good load was recorded";
        EXPECT_EQ(c.failing(), -1);
        EXPECT_EQ(c.currentId(), -1);
        // For example, texture "t" gets 0, "u" fails, and "t" again must get 1, not 2.
        EXPECT_EQ(c.good(), id + 1) << "the failure used up an id";

        // ASSERT, because back() below needs the new record to exist.
        ASSERT_EQ(engine::FailedLoads().size(), before + 1);
        const engine::FailedLoad& got = engine::FailedLoads().back();
        EXPECT_EQ(got.pool, c.recorded.pool);
        EXPECT_EQ(got.name, c.recorded.name);
        EXPECT_EQ(got.path, Content(c.recorded.path)) << "the path as the game gave it";
        EXPECT_EQ(got.reason, c.recorded.reason);
    }
    EXPECT_TRUE(h.UnexpectedFailedLoads().empty());
}

// The debug log: one line per failed load, appended to the file the variable names
// or written to stderr; nothing without the variable.
TEST(EnginePoolLoads, TheLogGetsALinePerFailedLoadWhenAsked) {
    test::TempFolder folder;
    test::UseAsProgramFolder(folder);
    // The log file lives in the temporary folder, so the append case can be read back.
    const std::string logFile = (folder.path() / "loads.log").string();
    folder.Write("loads.log", "earlier line\n");
    // The exact line expected: prefix, pool, quoted key, the path as given, and the reason.
    const std::string line = "failed load: textures \"u\" " + Content("nothere.bmp") + ": no such file\n";
    // An unset or empty variable writes nothing, "stderr" writes to stderr, and any other value is
    // a file that gets appended to.
    const struct {
        const char* target;  // nullptr: the variable is not set
        std::string inFile, onStderr;
    } cases[] = {
        {nullptr, "earlier line\n", ""},
        {"", "earlier line\n", ""},
        {"stderr", "earlier line\n", line},
        {logFile.c_str(), "earlier line\n" + line, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target ? c.target : "(not set)");
        // Resetting the file each case means the append case starts from the same single line.
        folder.Write("loads.log", "earlier line\n");
        if (c.target)
            setenv("QUORVEL_LOAD_LOG", c.target, 1);
        else
            unsetenv("QUORVEL_LOAD_LOG");
        test::Harness h;
        h.ExpectFailedLoad("nothere");
        ::testing::internal::CaptureStderr();
        EngineTextures().LoadTexture("u", Content("nothere.bmp"));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.onStderr);
        EXPECT_EQ(folder.Read("loads.log"), c.inFile);
    }
    // Unset again so later tests run without the log.
    unsetenv("QUORVEL_LOAD_LOG");
}

// A picture its reader recovered (a JPEG whose data ends early, as viewers show it)
// is loaded, is no failed load, and the log notes what was recovered.
TEST(EnginePoolLoads, APictureReadDespiteDamageLoadsAndTheLogNotesIt) {
    test::TempFolder folder;
    test::UseAsProgramFolder(folder);
    // The damaged JPEG is read from the source tree's fuzz corpus, in binary mode.
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/fuzz/corpus/picture/cjpeg-baseline-cut.jpg",
                     std::ios::binary);
    // The iterator range copies the whole stream into the written file.
    folder.Write("content/cut.jpg", {std::istreambuf_iterator<char>(in), {}});
    const std::string logFile = (folder.path() / "loads.log").string();
    setenv("QUORVEL_LOAD_LOG", logFile.c_str(), 1);
    test::Harness h;
    EXPECT_GE(EngineTextures().LoadTexture("t", Content("cut.jpg")), 0);
    EXPECT_GE(EngineDraw2D().LoadImage(Content("cut.jpg"), "i"), 0);
    // Unset before the checks, so a failing EXPECT cannot leave the variable set.
    unsetenv("QUORVEL_LOAD_LOG");
    EXPECT_TRUE(engine::FailedLoads().empty());
    // The same recovered text must appear once per loading pool, with textures first because it
    // loaded first.
    const std::string recovered =
        Content("cut.jpg") + ": recovered damaged jpeg: Premature end of JPEG file (2 warnings)";
    EXPECT_EQ(folder.Read("loads.log"), "load warning: textures \"t\" " + recovered + "\n" +
                                            "load warning: 2D images \"i\" " + recovered + "\n");
}

// Cameras differ from the table pools: the main camera always exists, and selecting an unknown
// name creates a camera.
TEST(EngineCameraPool, TheMainCameraIsIdZeroUnderTwoNamesAndOthersAreMadeBySelecting) {
    test::Harness h;
    EngineCameras cams;
    EXPECT_TRUE(cams.SelectCamera("main"));
    cams.SetCameraPosition(1, 2, 3);
    EXPECT_TRUE(cams.SelectCamera("camera"));
    // The y of 2 was set through "main", so "camera" names the same camera.
    EXPECT_EQ(cams.GetCameraPosition().y, 2);
    EXPECT_TRUE(cams.SelectCameraById(0));
    EXPECT_EQ(cams.GetCameraPosition().z, 3);

    // An unknown name makes a camera; selecting it again finds the same one.
    EXPECT_TRUE(cams.SelectCamera("miniCam"));
    cams.SetCameraPosition(0, 0, -1);
    EXPECT_TRUE(cams.SelectCameraById(1));
    EXPECT_EQ(cams.GetCameraPosition().z, -1);
    cams.SelectCamera("miniCam");
    // Reselecting "miniCam" finds it again, so the size stays at 2.
    EXPECT_EQ(h.Scene().cameras.Size(), 2);

    // A failed select (and the pool's reset call) leaves no camera current.
    EXPECT_FALSE(cams.SelectCameraById(7));
    cams.SetCameraPosition(9, 9, 9);
    EXPECT_EQ(cams.GetCameraPosition().x, 0);
    cams.SelectCamera("main");
    // After the reset the setter again has no camera; main keeps x = 1 from the first
    // SetCameraPosition.
    cams.ResetCameras();
    cams.SetCameraPosition(9, 9, 9);
    cams.SelectCamera("main");
    EXPECT_EQ(cams.GetCameraPosition().x, 1);

    // Clearing keeps a fresh main camera and numbers new cameras from 1 again, so the
    // game's fixed ids (0 main, 1 rear view) hold after every clear.
    cams.ClearCameras();
    // The clear leaves no camera current, even though a main camera remains.
    EXPECT_EQ(h.Scene().cameras.CurrentId(), -1);
    cams.SelectCamera("main");
    // The fresh main camera starts at x = 0, not the old 1.
    EXPECT_EQ(cams.GetCameraPosition().x, 0);
    cams.SelectCamera("miniCam");
    // The recreated "miniCam" takes id 1 again.
    EXPECT_EQ(h.Scene().cameras.CurrentId(), 1);
}

// Unlike the table pools, a second create under the same key leaves one light, and the new one is
// current.
TEST(EngineLightPool, ALightCreatedAgainReplacesTheOldOne) {
    test::Harness h;
    EngineLights lights;
    lights.CreateLight("bigsun", 200000, 3, 0.1f, 25, 18);
    lights.SetLightColour(255, 0, 0, 255);
    const int second = lights.CreateLight("bigsun", 200000, 3, 0.1f, 25, 18);
    EXPECT_EQ(h.Scene().lights.Size(), 1);
    EXPECT_EQ(h.Scene().lights.CurrentId(), second);
    // Type 7 is outside 1 to 3, so the create fails and also leaves no light current.
    EXPECT_EQ(lights.CreateLight("bad", 1, 7, 0, 0, 0), -1) << "light types are 1 to 3";
    EXPECT_EQ(h.Scene().lights.CurrentId(), -1);
}

}  // namespace
}  // namespace quorvel
