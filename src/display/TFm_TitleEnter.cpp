#include "display/TFm_TitleEnter.h"

#include "ui/FontFit.h"
#include "ui/MakeWidget.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// A label whose geometry is the room up to the next control: its type shrinks
// from the designed pixel size until the whole text fits there, so the two
// captions on one line neither overlap nor run out of the bevel with a wide
// default face.
void fitLabel(QLabel* l, int pixelSize, bool bold)
{
    const QRect room = l->geometry();
    QFont face = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    face.setBold(bold);
    const QFont font = shrinkToFit(face, pixelSize, 7, [l, room](const QFont& f) {
        return QFontMetrics(f).horizontalAdvance(l->text()) <= room.width();
    });
    l->setFont(font);
    l->resize(room.width(), std::max(room.height(), QFontMetrics(font).height()));
}

} // namespace

TFm_TitleEnter::TFm_TitleEnter(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Fm_TitleEnter"));
    setWindowTitle(QStringLiteral("Fm_TitleEnter"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientSize);

    auto* panel = makeWidget<QFrame>(this, "Panel1");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(3);
    makeWidget<QFrame>(panel, "Bevel1")->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* prompt = makeWidget<QLabel>(panel, "Label1");
    auto* note = makeWidget<QLabel>(panel, "Label2");
    // The button comes first in the tab order: made first, it is first in
    // the focus chain.
    m_ok = makeWidget<QPushButton>(panel, "Button1");
    // Enter in the edit confirms the title, as it does on the button.
    m_ok->setDefault(true);
    m_title = makeWidget<QLineEdit>(panel, "Ed_PrtTitle");
    m_title->setMaxLength(TitleRoom);
    placeFixed(*this, Layout, staticMetaObject.className());
    fitLabel(prompt, 13, true);
    fitLabel(note, 11, false);
    QFont edit = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    edit.setPixelSize(13);
    m_title->setFont(edit);

    setFont(fittingFont(this, 11));
    setTabOrder(m_ok, m_title);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString TFm_TitleEnter::title() const
{
    return m_title->text();
}

void TFm_TitleEnter::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every showing starts in the title, its text selected: typing replaces
    // it, and Enter prints it as it stands.
    m_title->setFocus(Qt::TabFocusReason);
    m_title->selectAll();
}
