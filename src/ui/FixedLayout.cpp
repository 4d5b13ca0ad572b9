/*
 * Sets up a window's controls from a table of placements. Each entry's control is found by object
 * name and may get a translated caption. applyLayout hands the control to an Anchors object that
 * keeps it placed from then on; placeFixed only sets its designed geometry once. setCaption picks
 * the text setter that fits the control's Qt type.
 */
#include "ui/FixedLayout.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

void setCaption(QWidget& control, const QString& caption)
{
    // A control of any other type keeps its text unchanged.
    if (auto* label = qobject_cast<QLabel*>(&control))
        label->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(&control))
        button->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(&control))
        group->setTitle(caption);
    else if (auto* edit = qobject_cast<QLineEdit*>(&control))
        edit->setText(caption);
}

void applyLayout(Anchors& anchors, QWidget& client, std::span<const Placement> layout, const char* context)
{
    for (const Placement& p : layout) {
        // Only direct children of client are searched, so a control inside a group box is not
        // found here; placeFixed searches the whole tree.
        auto* w = client.findChild<QWidget*>(QLatin1String(p.name), Qt::FindDirectChildrenOnly);
        Q_ASSERT_X(w, "applyLayout", p.name); // a table naming a control the window never made
        // In release builds the assert is compiled out, so a missing control is skipped and the
        // rest of the table still applies.
        if (!w)
            continue;
        if (p.text)
            setCaption(*w, QCoreApplication::translate(context, p.text));
        anchors.place(w, p.designed, p.anchors);
    }
}

void placeFixed(QWidget& root, std::span<const Placement> layout, const char* context)
{
    for (const Placement& p : layout) {
        auto* w = root.findChild<QWidget*>(QLatin1String(p.name));
        Q_ASSERT_X(w, "placeFixed", p.name); // a table naming a control the window never made
        if (!w)
            continue;
        w->setGeometry(p.designed);
        if (p.text)
            setCaption(*w, QCoreApplication::translate(context, p.text));
    }
}
