#pragma once

#include "cli/Program.h"
#include "outputs/Initialisation.h"
#include "settings/SettingsStore.h"
#include "support/LabelCompany.h"

namespace pelmar::test {

// The program against the hand-made company, with this test's settings and temporary folder.
class CommandLineTest : public LabelCompanyTest {
protected:
    void SetUp() override
    {
        using namespace Qt::StringLiterals;
        LabelCompanyTest::SetUp();
        for (const auto& [key, value] :
             {std::pair{u"ConnServer"_s, engine->server()}, std::pair{u"ConnUID"_s, engine->user()},
              std::pair{u"ConnPWD"_s, QString()}, std::pair{u"ConnDataBase"_s, u"labels"_s}})
            store->setValue(u"Pelmar"_s, u"Params"_s, key, value);
        store->setValue(u"Pelmar"_s, u"Params"_s, u"Rows"_s, u"3"_s);
        store->setValue(u"Pelmar"_s, u"Params"_s, u"UseTitle2"_s, u"1"_s);
        store->setValue(u"Pelmar"_s, u"Params"_s, u"UseTitle5"_s, u"1"_s);
        initialiseSession(*store, engine->client(), state, options);
    }

    ProgramResult pelmar(const QStringList& arguments, const QProcessEnvironment& extra = {})
    {
        return runProgram(folder(), arguments, extra);
    }

    QString setting(const QString& key)
    {
        using namespace Qt::StringLiterals;
        return SettingsStore(configFolder()).value(u"Pelmar"_s, u"Params"_s, key, u"<none>"_s);
    }
};

}  // namespace pelmar::test
