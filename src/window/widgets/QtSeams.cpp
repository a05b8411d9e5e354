#include "window/widgets/QtSeams.h"

#include "common/Failure.h"
#include "common/UserText.h"
#include "window/widgets/Widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QStyledItemDelegate>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace pelmar {

namespace {

// A message box takes the width of its text; a short text under a long title would clip the title.
void keepTitleWhole(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const int width = titleWidth(box);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                                 QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title.isEmpty() ? QApplication::applicationName() : title, isolatedLines(text), buttons,
                    parent);
    // Never read as HTML: a message may quote a tag of the user's body or a server's reply.
    box.setTextFormat(Qt::PlainText);
    box.setLayoutDirection(Qt::RightToLeft);
    keepTitleWhole(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

bool QtMessages::question(const QString& title, const QString& text)
{
    return show(parent_, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Messages::Answer QtMessages::yesNoCancel(const QString& title, const QString& text)
{
    switch (
        show(parent_, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

void QtMessages::information(const QString& title, const QString& text)
{
    show(parent_, QMessageBox::Information, title, text, QMessageBox::Ok);
}

void QtMessages::critical(const QString& title, const QString& text)
{
    show(parent_, QMessageBox::Critical, title, text, QMessageBox::Ok);
}

void QtMessages::exclamation(const QString& text)
{
    show(parent_, QMessageBox::Warning, {}, text, QMessageBox::Ok);
}

void QtMessages::plain(const QString& text)
{
    show(parent_, QMessageBox::NoIcon, {}, text, QMessageBox::Ok);
}

QStringList qtFilters(const QString& classicFilter)
{
    const QStringList parts = classicFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // A classic label shows its patterns itself; the Qt dialog adds them again.
        QString label = parts.at(i);
        const qsizetype shown = label.lastIndexOf(u" ("_s);
        if (shown > 0 && label.endsWith(u')'))
            label.truncate(shown);
        // "*.*" means every file there, but on Linux it would hide the files without a suffix.
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        patterns.replaceInStrings(u"*.*"_s, u"*"_s);
        filters << label + u" ("_s + patterns.join(u' ') + u')';
    }
    return filters;
}

namespace {

// Names a folder in Hebrew among the file types (Qt's own translation names it in English).
class HebrewFileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        return info.isDir() ? u"תיקייה"_s : QFileIconProvider::type(info);
    }
};

// Shows each cell in its own direction inside a right-to-left view.
class IsolatingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        return isolated(QStyledItemDelegate::displayText(value, locale));
    }
};

}  // namespace

void prepareFileDialog(QFileDialog& dialog, const QString& classicFilter, int filterIndex)
{
    // Qt's own dialog on every desktop, so that it speaks the program's language and layout.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = qtFilters(classicFilter);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(filterIndex - 1, filters.value(0)));
    // Paths read left to right whatever the window's direction; names, sizes and dates each in
    // their own ("/home/dana" and "23 bytes" would otherwise show mirrored).
    for (const char* name : {"lookInCombo", "fileNameEdit"}) {
        if (auto* box = dialog.findChild<QWidget*>(QLatin1String(name)))
            box->setLayoutDirection(Qt::LeftToRight);
    }
    for (const char* name : {"listView", "treeView"}) {
        if (auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name)))
            view->setItemDelegate(new IsolatingDelegate(view));
    }
    static HebrewFileTypes types;
    dialog.setIconProvider(&types);
    // Sizes, types and dates whole, not cut to "8 Dec ...:22:57"; the name takes the rest.
    if (auto* details = dialog.findChild<QTreeView*>(u"treeView"_s)) {
        details->header()->setStretchLastSection(false);
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

QString QtFileDialogs::openFile(const QString& filter, int filterIndex)
{
    QFileDialog dialog(parent_);
    prepareFileDialog(dialog, filter, filterIndex);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString QtFileDialogs::chooseFolder(const QString& start)
{
    QFileDialog dialog(parent_);
    prepareFileDialog(dialog, {}, 1);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!start.isEmpty())
        dialog.setDirectory(start);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString QtFileDialogs::saveFile(const QString& filter, int filterIndex, const QString& defaultName)
{
    QFileDialog dialog(parent_);
    prepareFileDialog(dialog, filter, filterIndex);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(defaultName);
    // The dialog itself asks before replacing a file; creating one is asked here, and No goes
    // back to the dialog, as a dialog that asks before creating does.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return {};
        const QString path = dialog.selectedFiles().value(0);
        if (path.isEmpty() || QFileInfo::exists(path))
            return path;
        const QString title = parent_ ? parent_->window()->windowTitle() : QString();
        if (show(parent_, QMessageBox::Question, title, u"הקובץ %1 אינו קיים. ליצור אותו?"_s.arg(isolated(path)),
                 QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes)
            return path;
    }
}

}  // namespace pelmar
