#pragma once

#include "common/SessionState.h"
#include "outputs/Output.h"
#include "support/Fakes.h"

namespace pelmar::bench {

// The context of a run as the window hands one over, with fakes for the boxes, the browser, the
// dialogs and the progress: what a measurement needs to run an output and read what it said.
struct FakeRun {
    FakeRun(const MailingOptions& options, SessionState& state, SettingsStore& store, const DatabaseClient& client)
        : stop(state.StopRequested), context{options,  state, {messages, browser, files, store, client},
                                             progress, stop,  {}}
    {}

    test::FakeMessages messages;
    test::FakeBrowser browser;
    test::FakeFileDialogs files;
    test::FakeProgress progress;
    StopToken stop;
    RunContext context;
};

}  // namespace pelmar::bench
