// Data files written to break the loader: each must give one clear line naming the file and
// place, from `--check-data` and from loading the scene, and never a crash or a hang.
#include "tests/unit/CommandTestSupport.h"
#include "tests/unit/PreferenceStoreTestSupport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace woolly {
namespace {

namespace fs = std::filesystem;

// Both tests start the binary through here. The text it prints comes back as the result, and
// `status` is overwritten on each call, so a caller checks it before the next run.
std::string run(const std::string& cmd, int* status) {
    return test::runCommand(cmd, status);
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// One bad data set. `write` runs after the test has laid down a valid build.json and home scene,
// so it adds just the broken files, and the `scenes` and `prefabs` folders already exist when it
// is called.
struct HostileCase {
    const char* name;
    // Writes files into the asset folder; the scene "_T" is the one loaded.
    std::function<void(const fs::path& assets)> write;
    const char* expected; // part of the one line, file and place included
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter.
// Without it a failure would show the struct as raw bytes.
void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

void scene(const fs::path& assets, const std::string& text) {
    writeBytes(assets / "scenes" / "_T.json", text);
}

// `name` may hold a subfolder, as in "System/GameManager", so the parent of the final path is
// created rather than just `prefabs`.
void prefab(const fs::path& assets, const std::string& name, const std::string& text) {
    fs::create_directories((assets / "prefabs" / name).parent_path());
    writeBytes(assets / "prefabs" / (name + ".json"), text);
}

// Turns an object into a physics body, for the cases whose rotation or scale would reach the
// physics. It is a std::string so that raw literals can be joined to it with +.
const std::string kCollider =
    R"("components": [{"type": "BoxCollider", "fields": {"size": [1, 1]}}, {"type": "RigidBody"}])";

const std::vector<HostileCase>& hostileCases() {
    // Built on the first call and kept for the whole run. The lambdas store no text: each file's
    // content is put together when its test calls `write`.
    static const std::vector<HostileCase> cases = {
        {"objects nested thousands deep",
         [](const fs::path& a) {
             // The column follows from the limit. The opening text is 13 characters and 2 levels
             // deep, and each object adds 27 characters and 2 levels. After 63 objects that is 128
             // levels and 13 + 63 * 27 = 1714 characters, so the brace at column 1715 opens level
             // 129.
             scene(a, R"({"objects": [)" + repeat(R"({"name": "n", "children": [)", 3000) +
                          repeat("]}", 3000) + "]}");
         },
         "scenes/_T.json:1:1715: nested more than 128 deep"},
        {"objects nested deep through a chain of prefabs",
         [](const fs::path& a) {
             // Each file alone nests about 20 JSON levels, well under the parser's 128, but the
             // chain adds up to 12 * 9 = 108 nested objects. This reaches the limit of 64 on
             // objects, which has to be counted across prefab files. The last file, Deep11, names
             // no further prefab, so the chain ends.
             for (int i = 0; i < 12; ++i)
                 prefab(a, "Deep" + std::to_string(i),
                        R"({"object": )" + repeat(R"({"name": "n", "children": [)", 9) +
                            (i < 11 ? R"({"prefab": "Deep)" + std::to_string(i + 1) + R"("})" : "") +
                            repeat("]}", 9) + "}");
             scene(a, R"({"objects": [{"prefab": "Deep0"}]})");
         },
         "objects nest more than 64 deep"},
        {"a number too large for any float",
         [](const fs::path& a) { scene(a, R"({"objects": [{"name": "X", "position": [1e400, 0]}]})"); },
         "scenes/_T.json:1:41: number overflow parsing '1e400'"},
        {"a number too large in a keyframe clip",
         [](const fs::path& a) {
             fs::create_directories(a / "anims");
             // The bad number sits in the clip, and the scene reaches it through the controller
             // name "Big". The expected place is therefore in the anims file, at column 12 where
             // 1e999 starts.
             writeBytes(a / "anims" / "Big.json", R"({"length": 1e999})");
             scene(
                 a,
                 R"({"objects": [{"name": "X", "components": [{"type": "Animator", "fields": {"controller": "Big"}}]}]})");
         },
         "anims/Big.json:1:12: number overflow parsing '1e999'"},
        {"a number beyond a float in a particle effect",
         [](const fs::path& a) {
             fs::create_directories(a / "particles");
             writeBytes(a / "particles" / "Storm.json", "{\"rate\": 10,\n \"gravity\": [0, 1e300]}");
             // The scene does not mention Storm, yet the scene run must report it too.
             scene(a, R"({"objects": [{"name": "X"}]})");
         },
         "particles/Storm.json:2:17: number 1e300 is too large"},
        {"a huge rotation on a body",
         [](const fs::path& a) {
             // 1e308 is still a valid double, so this is the float range check again, reported by
             // line and column. The next case uses 1e20, which fits a float, so it gets as far as
             // the check on rotations and is reported by its path in the JSON.
             scene(a, R"({"objects": [{"name": "Door", "rotation": 1e308, )" + kCollider + "}]}");
         },
         "scenes/_T.json:1:43: number 1e308 is too large"},
        {"a rotation beyond sense on a body",
         [](const fs::path& a) {
             scene(a, R"({"objects": [{"name": "Door", "rotation": 1e20, )" + kCollider + "}]}");
         },
         "scenes/_T.json: /objects/0/rotation: a rotation lies within a million degrees either way"},
        {"a huge scale on a body",
         [](const fs::path& a) {
             scene(a, R"({"objects": [{"name": "Door", "scale": [1e30, 1], )" + kCollider + "}]}");
         },
         "scenes/_T.json: /objects/0/scale: a scale is a number, [x, y] or [x, y, z], each between -10000 "
         "and "
         "10000"},
        {"a field number beyond sense",
         [](const fs::path& a) {
             scene(
                 a,
                 R"({"objects": [{"name": "Door", "components": [{"type": "BoxCollider", "fields": {"size": [1e30, 1]}}]}]})");
         },
         "scenes/_T.json: /objects/0/components/0/fields/size: expected [x, y], each within a million"},
        {"a prefab that contains itself four times",
         [](const fs::path& a) {
             // The error is expected at the first of the four references, child 0, and in the
             // prefab's own file rather than in the scene that uses it.
             prefab(
                 a, "Loop",
                 R"({"object": {"name": "L", "children": [{"prefab": "Loop", "name": "a"}, {"prefab": "Loop", "name": "b"}, {"prefab": "Loop", "name": "c"}, {"prefab": "Loop", "name": "d"}]}})");
             scene(a, R"({"objects": [{"prefab": "Loop"}]})");
         },
         "prefabs/Loop.json: /object/children/0/prefab: prefab \"Loop\" contains itself"},
        {"prefabs that multiply by four at every level",
         [](const fs::path& a) {
             // No prefab here contains itself and the nesting is just 16 files deep, so neither of
             // those checks applies. The objects multiply instead: levels 0 to 6 make 5461 and
             // level 7 brings the sum to 21845, past the limit of 20000. Building all 16 levels
             // would make over a billion.
             for (int i = 0; i < 16; ++i) {
                 std::string children;
                 // The test on `i` is part of the loop condition so that Fan15 gets an empty child
                 // list and refers to no missing Fan16.
                 for (int k = 0; i < 15 && k < 4; ++k)
                     children += std::string(k ? ", " : "") + R"({"prefab": "Fan)" + std::to_string(i + 1) +
                                 R"(", "name": "c)" + std::to_string(k) + R"("})";
                 prefab(a, "Fan" + std::to_string(i),
                        R"({"object": {"name": "F", "children": [)" + children + "]}}");
             }
             scene(a, R"({"objects": [{"prefab": "Fan0"}]})");
         },
         "scenes/_T.json: /: makes more than 20000 objects"},
        {"a scene file that is a pipe",
         [](const fs::path& a) { ASSERT_EQ(mkfifo((a / "scenes" / "_T.json").c_str(), 0600), 0); },
         "scenes/_T.json: is not a regular file"},
        {"a scene file that is an endless device",
         [](const fs::path& a) { fs::create_symlink("/dev/urandom", a / "scenes" / "_T.json"); },
         "scenes/_T.json: is not a regular file"},
        {"a scene file far larger than any scene",
         [](const fs::path& a) {
             // The size in the message is exact: 28 characters before the filler, 5 * 1048576 =
             // 5242880 of filler and 2 after it give 5242910. Changing the text around the filler
             // changes the expected number.
             scene(a, R"({"objects": [], "comment": ")" + std::string(5u << 20, 'x') + R"("})");
         },
         "scenes/_T.json: is 5242910 bytes, more than the 4194304 a file may have"},
        {"an animator controller named outside the asset folder",
         [](const fs::path& a) {
             scene(a, R"({"objects": [{"name": "A", "components": [{"type": "Animator", "fields": )"
                      R"({"controller": "../../../etc/passwd"}}]}]})");
         },
         "scenes/_T.json: /objects/0/components/0/fields/controller: \"../../../etc/passwd\" is no "
         "controller "
         "name (a name that leaves its folder or has an empty part)"},
        {"a rig named from the root of the disk",
         [](const fs::path& a) {
             // An absolute name needs its own check, because joining a folder and an absolute path
             // with std::filesystem gives the absolute path and drops the folder.
             scene(a, R"({"objects": [{"name": "A", "components": [{"type": "SkeletalAnimation", "fields": )"
                      R"({"Rig": "/etc/passwd"}}]}]})");
         },
         "scenes/_T.json: /objects/0/components/0/fields/Rig: \"/etc/passwd\" is no rig name (a name that "
         "starts at the root of the disk)"},
        {"an animator controller that is not there",
         [](const fs::path& a) {
             // The name is well formed here, so the name check passes and the report is about the
             // absent file.
             scene(a, R"({"objects": [{"name": "A", "components": [{"type": "Animator", "fields": )"
                      R"({"controller": "Nowhere"}}]}]})");
         },
         "scenes/_T.json: /objects/0/components/0/fields/controller: no controller named \"Nowhere\""},
        {"a rig that is not there",
         [](const fs::path& a) {
             scene(a, R"({"objects": [{"name": "A", "components": [{"type": "SkeletalAnimation", "fields": )"
                      R"({"Rig": "Nowhere"}}]}]})");
         },
         "scenes/_T.json: /objects/0/components/0/fields/Rig: no rig named \"Nowhere\""},
        {"a key a scene file does not have",
         [](const fs::path& a) { scene(a, R"({"objects": [], "objcets": [{"name": "X"}]})"); },
         "scenes/_T.json: /objcets: unknown key \"objcets\" in a scene file"},
    };
    return cases;
}

class HostileDataTest : public ::testing::TestWithParam<HostileCase> {};

// Each case goes through the binary twice. The check must fail with status 1, while loading the
// scene must report the same text and still end normally with status 0.
TEST_P(HostileDataTest, IsOneLineFromTheCheckAndFromLoadingNeverACrash) {
    TempDir dir;
    const fs::path assets = dir.path() / "assets";
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "prefabs");
    // The build order is valid and does not list "_T", so the game can start and the case's own
    // files are what gets reported.
    writeBytes(assets / "build.json", R"({"order": ["_Home"], "persistent": []})");
    writeBytes(assets / "scenes" / "_Home.json", R"({"objects": [{"name": "Home"}]})");
    GetParam().write(assets);

    // A hang becomes a failure: `timeout` ends the run after 120 seconds with status 124, which
    // matches neither expected status.
    const std::string bin = std::string("timeout 120 ") + WOOLLY_BINARY + " --assets " + assets.string();
    int status = 0;
    const std::string checked = run(bin + " --check-data 2>&1", &status);
    EXPECT_EQ(status, 1) << checked;
    EXPECT_NE(checked.find(GetParam().expected), std::string::npos) << GetParam().expected << "\n---\n"
                                                                    << checked;

    // `--scene` loads the broken scene directly, and `--max-time` ends the run by itself.
    // Preferences and trace go into the temporary folder, so cases share nothing.
    const std::string loaded =
        run(bin + " --headless --scene _T --max-time 0.5 --data-dir " + (dir.path() / "data").string() +
                " --trace " + (dir.path() / "trace").string() + " 2>&1",
            &status);
    EXPECT_EQ(status, 0) << loaded;
    EXPECT_NE(loaded.find(GetParam().expected), std::string::npos) << GetParam().expected << "\n---\n"
                                                                   << loaded;
    // Sanitizer reports carry this word in their names, as in AddressSanitizer, so in a build that
    // has them a memory error fails the test even when the status looks right.
    EXPECT_EQ(loaded.find("Sanitizer"), std::string::npos) << loaded;
}

INSTANTIATE_TEST_SUITE_P(Files, HostileDataTest, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& param) {
                             // GoogleTest wants test names of letters, digits and underscores, so
                             // "a rig that is not there" becomes "a_rig_that_is_not_there". Names
                             // must also be unique: two descriptions that differ in punctuation
                             // alone would collide.
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// build.json: the build order and the prefabs kept across scenes, or the game does not start.
TEST(HostileBuildOrder, IsOneLineAndExitTwoFromTheCheckAndFromStarting) {
    // The same prefab 200 times is also over the limit of 16, but the expected message is the
    // repeat at index 1, so duplicates have to be found before the count is judged.
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += std::string(i ? ", " : "") + "\"System/GameManager\"";
    // 17 different names are one more than allowed. None of these prefabs exists, so the count has
    // to be refused before a prefab is looked for.
    std::string distinct;
    for (int i = 0; i < 17; ++i)
        distinct += std::string(i ? ", " : "") + "\"P" + std::to_string(i) + "\"";
    struct Case {
        std::string build;
        std::string expected;
    };
    const Case cases[] = {
        {"42", "build.json: /: expected {\"order\": [...], \"persistent\": [...]}"},
        {R"(["_Home"])", "build.json: /: expected {\"order\": [...], \"persistent\": [...]}"},
        {R"({"order": ["_Home", "../../outside"]})",
         "build.json: /order/1: a name that leaves its folder or has an empty part"},
        {R"({"order": ["_Home"], "persistent": ["/etc/passwd"]})",
         "build.json: /persistent/0: a name that starts at the root of the disk"},
        {R"({"order": ["_Home"], "persistent": [)" + many + "]}",
         "build.json: /persistent/1: \"System/GameManager\" again"},
        {R"({"order": ["_Home"], "persistent": [)" + distinct + "]}",
         "build.json: /persistent: more than 16 prefabs kept across scenes"},
        {R"({"order": ["_Home"], "persistant": []})", "build.json: /persistant: unknown key \"persistant\""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path assets = dir.path() / "assets";
        fs::create_directories(assets / "scenes");
        writeBytes(assets / "build.json", c.build);
        writeBytes(assets / "scenes" / "_Home.json", R"({"objects": [{"name": "Home"}]})");
        const std::string bin = std::string("timeout 60 ") + WOOLLY_BINARY + " --assets " + assets.string();
        // The loop variable is called `run_` because plain `run` would hide the function called in
        // the body.
        for (const std::string& run_ :
             {bin + " --check-data",
              bin + " --headless --max-time 0.5 --data-dir " + (dir.path() / "data").string()}) {
            int status = 0;
            const std::string out = run(run_ + " 2>&1", &status);
            // A broken build.json gives status 2 in both modes, unlike a broken scene, which gives
            // 1 from the check and 0 from loading. The text is cut to 80 characters because the
            // list of 200 names is thousands long.
            EXPECT_EQ(status, 2) << c.build.substr(0, 80) << "\n" << out;
            EXPECT_NE(out.find(c.expected), std::string::npos) << c.expected << "\n---\n" << out;
            // Exactly one line break in stdout and stderr together means that nothing else is
            // printed beside the error.
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        }
    }
}

} // namespace
} // namespace woolly
