#pragma once

#include "common/SessionState.h"
#include "db/DatabaseClient.h"
#include "settings/SettingsStore.h"
#include "support/Fakes.h"
#include "support/Isolated.h"
#include "support/ui/ModalCloser.h"
#include "support/ui/Mouse.h"
#include "window/MainCard.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace pelmar::test {

using Box = FakeMessages::Box;
// The boxes the window shows, by their kind and title: a refusal to start, a fault, a notice, a question.
// clang-format off
inline Box refusal(const QString& text) { return {QStringLiteral("critical"), QStringLiteral("שגיאה"), text}; }
inline Box fault(const QString& text) { return {QStringLiteral("critical"), QStringLiteral("תקלה"), text}; }
inline Box notice(const QString& text) { return {QStringLiteral("information"), QStringLiteral("הודעה"), text}; }
inline Box asking(const QString& text) { return {QStringLiteral("question"), QStringLiteral("שאלה חשובה"), text}; }
// clang-format on

// A mailing control on fakes, with its own settings store and temporary folder.
class MainCardTest : public Isolated {
protected:
    void SetUp() override
    {
        Isolated::SetUp();
        store = std::make_unique<SettingsStore>(configFolder());
        card = std::make_unique<MainCard>(services(), state);
    }
    Services services() { return Services{messages, browser, files, *store, database}; }

    const MainCardControls& c() const { return card->controls(); }
    // A control of the pages by its name.
    template <typename Control>
    Control* control(const QString& name) const
    {
        return card->findChild<Control*>(name);
    }
    void type(const QString& name, const QString& text) { control<QLineEdit>(name)->setText(text); }
    QString text(const QString& name) const { return control<QLineEdit>(name)->text(); }
    // A stored option of the window, as the settings file holds it.
    void param(const QString& key, const QString& value) { store->setValue(kApp, kParams, key, value); }
    QString stored(const QString& key, const QString& absent = {}) const
    {
        return store->value(kApp, kParams, key, absent);
    }

    static inline const QString kApp = QStringLiteral("Pelmar");
    static inline const QString kParams = QStringLiteral("Params");
    FakeMessages messages;
    FakeBrowser browser;
    FakeFileDialogs files;
    DatabaseClient database{QStringLiteral("PostgreSQL Unicode")};
    SessionState state;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<MainCard> card;
};

}  // namespace pelmar::test
