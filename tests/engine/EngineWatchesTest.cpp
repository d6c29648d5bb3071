#include "engine/EngineWatches.h"
#include "support/GlibTestSupport.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

using testsupport::GlibLoop;
using testsupport::WaitFor;

class EngineWatchesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.Made());
        m_data = m_root / "data";
        fs::create_directories(m_data / "history" / "MSN");
        std::ofstream(m_root / "registry.reg") << "REGEDIT4\n";
    }
    testsupport::TempDir m_tmp{"engine-watch"};
    fs::path m_root = m_tmp.Path();
    fs::path m_data;
    int m_changes = 0;
};

TEST_F(EngineWatchesTest, FoldersMadeMovedAndRemovedLeaveNoWatchBehind) {
    CEngineWatches watches(m_data.string(), (m_root / "registry.reg").string(),
                           [this](int changes) { m_changes |= changes; });
    watches.Start();
    // The data folder, the history, its one source folder and the hive.
    const size_t base = watches.Count();
    EXPECT_EQ(base, 4u);
    const fs::path history = m_data / "history";
    const fs::path away = m_root / "away";
    fs::create_directories(away);

    for (int i = 0; i < 40; ++i) {
        const fs::path source = history / ("SRC" + std::to_string(i));
        fs::create_directory(source);
        ASSERT_TRUE(WaitFor(GlibLoop{}, [&] { return watches.IsWatched(source.string()); })) << i;
        if (i % 2) {
            fs::remove(source);
        } else {
            // Moved away and back: one watch while it is here, none while it is away.
            fs::rename(source, away / "moved");
            ASSERT_TRUE(WaitFor(GlibLoop{}, [&] { return !watches.IsWatched(source.string()); }));
            fs::rename(away / "moved", source);
            ASSERT_TRUE(WaitFor(GlibLoop{}, [&] { return watches.IsWatched(source.string()); }));
            fs::remove(source);
        }
        ASSERT_TRUE(WaitFor(GlibLoop{}, [&] { return watches.Count() == base; }))
            << i << ": " << watches.Count() << " watches";
    }

    // A source folder made again is watched again: a file written in it is a change.
    const fs::path again = history / "SRC0";
    fs::create_directory(again);
    ASSERT_TRUE(WaitFor(GlibLoop{}, [&] { return watches.IsWatched(again.string()); }));
    m_changes = 0;
    std::ofstream(again / "TEST.csv") << "Date,Open,High,Low,Close,Volume\n";
    EXPECT_TRUE(WaitFor(GlibLoop{}, [&] { return m_changes & CEngineWatches::CHANGE_HISTDATA; }));

    // The whole history removed takes its source folders' watches with it; made again, it
    // is watched again.
    fs::remove_all(history);
    ASSERT_TRUE(WaitFor(GlibLoop{}, [&] { return watches.Count() == 2; })) << watches.Count();
    fs::create_directories(history / "MSN");
    ASSERT_TRUE(WaitFor(GlibLoop{}, [&] { return watches.IsWatched(history.string()); }));
    // The source folder may come before the history's watch sees it or after: either way
    // it ends up watched once.
    ASSERT_TRUE(WaitFor(GlibLoop{}, [&] { return watches.Count() == base; })) << watches.Count();

    m_changes = 0;
    std::ofstream(m_data / "quotes.csv") << "Symbol,Last\nTEST,1\n";
    EXPECT_TRUE(WaitFor(GlibLoop{}, [&] { return m_changes & CEngineWatches::CHANGE_DAYDATA; }));
    m_changes = 0;
    std::ofstream(m_root / "registry.reg") << "REGEDIT4\n\n";
    EXPECT_TRUE(WaitFor(GlibLoop{}, [&] { return m_changes & CEngineWatches::CHANGE_REGISTRY; }));
}

} // namespace
