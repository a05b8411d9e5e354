#include "support/OutputRun.h"

#include "options/OptionBindings.h"
#include "support/CompanyRows.h"

namespace pelmar::test {

void OutputRunTest::SetUp()
{
    Isolated::SetUp();
    store = std::make_unique<SettingsStore>(configFolder());
}

void OutputRunTest::connectTo(const QString& company, const QStringList& rows, int version)
{
    engine->createDatabase(company, handMadeCompany(version, rows));
    state.ConnServer = engine->server();
    state.ConnUID = engine->user();
    state.ConnDataBase = company;
    SetGetRegParams(2, *store, options);
}

RunContext OutputRunTest::context(const RunRequest& request)
{
    return RunContext{options, state, services(), progress, stop, request};
}

void OutputRunTest::run(const QString& name, const RunRequest& request)
{
    const Output* output = outputNamed(name);
    ASSERT_NE(output, nullptr) << name.toStdString();
    RunContext runContext = context(request);
    output->run(runContext);
}

}  // namespace pelmar::test
