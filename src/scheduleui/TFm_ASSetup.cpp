/*
 * Edits the auto schedule's interval, read folder, save folder and prefix directly in the
 * SettingsRecord it is handed. The constructor places the controls, then sets their fonts, then
 * connects the handlers. Showing the dialog fills the fields from the record. A key filter on the
 * interval field works with Edit1Change, which writes every text change straight back as
 * asInterval. Every close passes through done, which writes the schedule fields to the settings
 * file before the dialog closes.
 */
#include "scheduleui/TFm_ASSetup.h"

#include "convert/OutputFileName.h"
#include "qtcore/LocalPath.h"
#include "settings/ConverterSettings.h"
#include "settings/StrToInt.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"
#include "ui/FontFit.h"
#include "ui/MakeWidget.h"

#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFm_ASSetup::TFm_ASSetup(QWidget* owner, SettingsRecord& settings) : QDialog(owner), m_settings(settings)
{
    setObjectName(QStringLiteral("Fm_ASSetup"));
    setWindowTitle(tr("Auto Schedule Configuration"));
    setFixedSize(ClientSize);
    buildControls();
    applyFonts();
    connectControls();
}

void TFm_ASSetup::buildControls()
{
    m_intervalBox = makeWidget<QGroupBox>(this, "GroupBox1");
    m_every = makeWidget<QLabel>(m_intervalBox, "Label2");
    m_interval = makeWidget<QLineEdit>(m_intervalBox, "Edit1");
    m_minutes = makeWidget<QLabel>(m_intervalBox, "Label1");
    m_loadBox = makeWidget<QGroupBox>(this, "GroupBox2");
    m_loadDir = makeWidget<QLineEdit>(m_loadBox, "Ed_LoadFromDir");
    m_chooseLoadDir = makeWidget<QPushButton>(m_loadBox, "Btn_SelLoadDir");
    m_chooseLoadDir->setAccessibleName(tr("Choose the load directory"));
    m_saveBox = makeWidget<QGroupBox>(this, "GroupBox3");
    m_saveDir = makeWidget<QLineEdit>(m_saveBox, "Ed_SaveToDir");
    m_chooseSaveDir = makeWidget<QPushButton>(m_saveBox, "Btn_SelSaveDir");
    m_chooseSaveDir->setAccessibleName(tr("Choose the save directory and prefix"));
    m_ok = makeWidget<QPushButton>(this, "Button1");
    // Not auto default, so the OK button does not become the dialog's default button just because
    // it takes the focus.
    m_ok->setAutoDefault(false);
    placeFixed(*this, Layout, staticMetaObject.className());
    // The labels grow with their text; the fitting font leaves them alone.
    for (QLabel* l : {m_every, m_minutes}) {
        l->setProperty("autoSize", true);
        l->adjustSize();
    }

    // Chains the focus from the interval field through each folder field and its button, ending at
    // OK.
    setTabOrder(m_interval, m_loadDir);
    setTabOrder(m_loadDir, m_chooseLoadDir);
    setTabOrder(m_chooseLoadDir, m_saveDir);
    setTabOrder(m_saveDir, m_chooseSaveDir);
    setTabOrder(m_chooseSaveDir, m_ok);
}

void TFm_ASSetup::applyFonts()
{
    // 11-pixel face for the dialog, 13-pixel bold for the group captions and
    // the interval; smaller where the default face would clip a caption.
    setFont(fittingFont(this, 11));
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(13);
    for (QWidget* w :
         {static_cast<QWidget*>(m_intervalBox), static_cast<QWidget*>(m_loadBox), static_cast<QWidget*>(m_saveBox)}) {
        w->setFont(bold);
        // The group boxes' children get the dialog's plain face back, so only the captions stay
        // bold.
        for (QWidget* child : w->findChildren<QWidget*>())
            child->setFont(font());
    }
    m_every->setFont(bold);
    // Re-sized because bold text is wider than the size buildControls fitted.
    m_every->adjustSize();
    // Must come after the loop above, which would otherwise reset the interval field to the plain
    // face.
    m_interval->setFont(bold);
    QFont edit = font();
    edit.setPixelSize(13);
    m_loadDir->setFont(edit);
    m_saveDir->setFont(edit);
}

void TFm_ASSetup::connectControls()
{
    // The filter lets Edit1KeyPress see each key before the line edit does.
    m_interval->installEventFilter(this);
    connect(m_interval, &QLineEdit::textChanged, this, guarded(this, [this] { Edit1Change(); }));
    connect(m_chooseLoadDir, &QPushButton::clicked, this, guarded(this, [this] { Btn_SelLoadDirClick(); }));
    connect(m_chooseSaveDir, &QPushButton::clicked, this, guarded(this, [this] { Btn_SelSaveDirClick(); }));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFm_ASSetup::showEvent(QShowEvent* event)
{
    // Fills the fields before the base class shows the dialog, so the record's values are on
    // screen from the first paint.
    guarded(this, [this] { FormShow(); })();
    m_interval->setFocus();
    QDialog::showEvent(event);
}

void TFm_ASSetup::FormShow()
{
    m_interval->setText(QString::number(m_settings.asInterval));
    m_loadDir->setText(fromPath(m_settings.asReadDir));
    m_saveDir->setText(fromPath(m_settings.asSaveDir));
}

bool TFm_ASSetup::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the key; returning false lets the line edit handle it.
    if (watched == m_interval && event->type() == QEvent::KeyPress)
        return Edit1KeyPress(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

bool TFm_ASSetup::Edit1KeyPress(QKeyEvent* key)
{
    // Keys that type nothing (arrows, Home, Delete) move and edit as usual,
    // and Tab and Shift+Tab move the focus on as in every other field; of the
    // typed characters only digits and backspace pass.
    switch (key->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    const QString text = key->text();
    // Keys such as arrows or Home carry no text and pass through.
    if (text.isEmpty())
        return false;
    // Text longer than one character is discarded. For example, '7' passes, while 'x' or '-'
    // returns true and is dropped.
    if (text.size() == 1) {
        const QChar c = text.front();
        if (c == QLatin1Char('\b') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    }
    return true;
}

void TFm_ASSetup::Edit1Change()
{
    // Also runs when FormShow sets the text, so showing the dialog writes the shown value back.
    m_settings.asInterval = strToInt(toPath(m_interval->text()));
}

void TFm_ASSetup::Btn_SelLoadDirClick()
{
    // A typed name of a file that does not exist is taken as well: only its folder counts.
    const QString chosen =
        dialogs().pickFileName(this, tr("Select a Directory to Load From"), fromPath(m_settings.asReadDir),
                               QString::fromLatin1(LoadFileName), tr(LoadFilter));
    if (chosen.isEmpty())
        return;
    // Only the folder part of the chosen name is kept.
    m_settings.asReadDir = directoryPart(toPath(chosen));
    m_loadDir->setText(fromPath(m_settings.asReadDir));
}

void TFm_ASSetup::Btn_SelSaveDirClick()
{
    const QString name =
        dialogs().saveFileName(this, tr("Select a Directory to Save to"), fromPath(m_settings.asSaveDir),
                               m_saveDialogFileName, tr(SaveFilter), DialogService::Overwrite::Replace);
    if (name.isEmpty())
        return;
    // Remembered so that the next save dialog offers the name confirmed last.
    m_saveDialogFileName = name;
    m_settings.asSaveDir = directoryPart(toPath(name));
    m_saveDir->setText(fromPath(m_settings.asSaveDir));
    // The file name part becomes the prefix for the schedule's output file names.
    m_settings.asPrefix = fileNamePart(toPath(name));
}

void TFm_ASSetup::FormClose()
{
    // Writes only the four schedule keys; the last-used folders are left as they are.
    SaveScheduleSettings(m_settings, settingsFilePath());
}

void TFm_ASSetup::done(int result)
{
    // Every way of closing saves; a failed save is shown, and the dialog
    // still closes rather than trap the user.
    guarded(this, [this] { FormClose(); })();
    QDialog::done(result);
}
