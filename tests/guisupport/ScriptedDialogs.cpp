/*
 * Stands in for the dialog service with answers scripted ahead of time. Each dialog method first
 * records its arguments in calls, then asks take for the next scripted step of its own kind. A
 * matching step is dequeued and its names or ok flag become the answer. Any other call is noted in
 * unexpected and answered as if cancelled (empty names, false or nothing). problems() reports
 * those notes together with any scripted steps that were never reached, and last() finds the
 * newest recorded call of a kind.
 */
#include "ScriptedDialogs.h"

namespace {

const char* kindName(ScriptedDialogs::Kind k)
{
    switch (k) {
    case ScriptedDialogs::Kind::Open:
        return "open dialog";
    case ScriptedDialogs::Kind::Pick:
        return "pick dialog";
    case ScriptedDialogs::Kind::Directory:
        return "folder dialog";
    case ScriptedDialogs::Kind::Text:
        return "text box";
    case ScriptedDialogs::Kind::Save:
        return "save dialog";
    case ScriptedDialogs::Kind::Question:
        return "question box";
    case ScriptedDialogs::Kind::Message:
        return "message box";
    case ScriptedDialogs::Kind::Warning:
        return "warning box";
    case ScriptedDialogs::Kind::Error:
        return "error box";
    }
    // Reached only by a Kind value outside the enumerators listed above.
    return "?";
}

} // namespace

// Must run after the caller has appended its call, because the mismatch message reads
// calls.last(). On a mismatch the queue is left untouched, so the scripted step stays at the head
// and can still match a later call of its kind.
bool ScriptedDialogs::take(Kind kind, Step& step)
{
    // Example: with only a Save scripted, question("Replace?", "Save") notes "unexpected question
    // box (Replace?)". File dialogs record no text, so their title is used instead.
    if (m_script.isEmpty() || m_script.head().kind != kind) {
        unexpected << QStringLiteral("unexpected %1 (%2)")
                          .arg(QLatin1String(kindName(kind)),
                               calls.last().text.isEmpty() ? calls.last().title : calls.last().text);
        return false;
    }
    step = m_script.dequeue();
    return true;
}

QString ScriptedDialogs::problems() const
{
    // Unexpected calls come first, then one entry per unconsumed step in script order; with
    // neither, the joined result is empty.
    QStringList out = unexpected;
    for (const Step& s : m_script)
        out << QStringLiteral("%1 scripted but never shown").arg(QLatin1String(kindName(s.kind)));
    return out.join(QLatin1String("; "));
}

const ScriptedDialogs::Call* ScriptedDialogs::last(Kind kind) const
{
    // Walks newest to oldest; returns null when no call of that kind was recorded.
    for (auto it = calls.crbegin(); it != calls.crend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}

QStringList ScriptedDialogs::openFileNames(QWidget*, const QString& title, const QString& directory,
                                           const QString& filter)
{
    calls.append({Kind::Open, title, {}, directory, {}, filter});
    Step s;
    // An empty list is how a cancelled open dialog answers.
    return take(Kind::Open, s) ? s.names : QStringList();
}

QString ScriptedDialogs::pickFileName(QWidget*, const QString& title, const QString& directory, const QString& fileName,
                                      const QString& filter)
{
    calls.append({Kind::Pick, title, {}, directory, fileName, filter});
    Step s;
    // value(0) yields an empty name rather than failing if the step holds no names.
    return take(Kind::Pick, s) ? s.names.value(0) : QString();
}

QString ScriptedDialogs::chooseDirectory(QWidget*, const QString& title, const QString& directory)
{
    calls.append({Kind::Directory, title, {}, directory, {}, {}});
    Step s;
    return take(Kind::Directory, s) ? s.names.value(0) : QString();
}

QString ScriptedDialogs::askText(QWidget*, const QString& title, const QString& label, const QStringList& choices)
{
    // The label as the text; the first choice, what the box offers, as the file name.
    calls.append({Kind::Text, title, label, {}, choices.value(0), {}});
    Step s;
    return take(Kind::Text, s) ? s.names.value(0) : QString();
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& title, const QString& directory, const QString& fileName,
                                      const QString& filter, Overwrite overwrite)
{
    // Only this call records the caller's overwrite choice; the other calls keep the Replace
    // default.
    calls.append({Kind::Save, title, {}, directory, fileName, filter, overwrite});
    Step s;
    return take(Kind::Save, s) ? s.names.value(0) : QString();
}

bool ScriptedDialogs::question(QWidget*, const QString& text, const QString& caption)
{
    calls.append({Kind::Question, caption, text, {}, {}, {}});
    Step s;
    // An unscripted question answers false, as if declined.
    return take(Kind::Question, s) && s.ok;
}

void ScriptedDialogs::message(QWidget*, const QString& text, const QString& caption)
{
    calls.append({Kind::Message, caption, text, {}, {}, {}});
    Step s;
    // Nothing is returned, so the record and any unexpected note are the only effects.
    take(Kind::Message, s);
}

void ScriptedDialogs::warning(QWidget*, const QString& text, const QString& caption)
{
    calls.append({Kind::Warning, caption, text, {}, {}, {}});
    Step s;
    take(Kind::Warning, s);
}

void ScriptedDialogs::error(QWidget*, const QString& text, const QString& caption)
{
    calls.append({Kind::Error, caption, text, {}, {}, {}});
    Step s;
    take(Kind::Error, s);
}
