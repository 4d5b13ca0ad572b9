#include "convert/BatchProcedure.h"

#include "convert/BatchConverter.h"
#include "convert/OutputFileName.h"
#include "convert/WrittenReports.h"
#include "signature/SignatureRecord.h"

namespace {

// The texts are filed for translation under the window that shows them.
// The question's first line is the one users and scripts know; a reason the
// user could not guess goes on a line of its own below it.
UserText cannotOpen(const std::string& input)
{
    return {"TFm_Cmain", QD_TRANSLATE_NOOP("TFm_Cmain", "Error! Cannot open  %1  Continue?"), {input}};
}
UserText cannotOpen(const std::string& input, const std::string& reason)
{
    return {"TFm_Cmain", QD_TRANSLATE_NOOP("TFm_Cmain", "Error! Cannot open  %1  Continue?\n(%2)"), {input, reason}};
}
UserText cannotCreate(const std::string& output)
{
    return {"TFm_Cmain", QD_TRANSLATE_NOOP("TFm_Cmain", "Error! Cannot create  %1  Continue?"), {output}};
}
UserText cannotCreate(const std::string& output, const std::string& reason)
{
    return {"TFm_Cmain", QD_TRANSLATE_NOOP("TFm_Cmain", "Error! Cannot create  %1  Continue?\n(%2)"), {output, reason}};
}

} // namespace

int runBatchConversion(ConversionHost& host, BatchItems items, SignatureRecord& record)
{
    const std::optional<std::string> confirmed = host.chooseTarget(
        {"TFm_Cmain", QD_TRANSLATE_NOOP("TFm_Cmain", "Select a Directory to Save to"), {}}, host.lastSaveDir());
    if (!confirmed)
        return -1;
    host.rememberSaveDir(directoryPart(*confirmed));

    host.showProgress(host.itemCount());
    int converted = 0;
    WrittenReports written;
    for (int i = 0; i < host.itemCount(); ++i) {
        if (items == BatchItems::Selected && !host.itemSelected(i))
            continue;
        host.setProgress(i);
        const std::string input = host.itemText(i);
        // The target is read again for every file: another command may have
        // confirmed a new one while this batch let events run.
        const std::string target = host.currentTargetName();
        const std::string output = MakeOutputFileName(directoryPart(target), fileNamePart(target), input);
        const FileOutcome outcome = convertFile(input, output, record, written);
        UserText prompt;
        switch (outcome.stage) {
        case FileOutcome::Stage::Converted:
            ++converted;
            host.processPendingEvents();
            continue;
        case FileOutcome::Stage::NotOpened:
            // A file that is missing or locked says enough by its name; one
            // that opens but is no signature needs its reason.
            prompt = outcome.notASignature ? cannotOpen(input, outcome.io.reason) : cannotOpen(input);
            break;
        case FileOutcome::Stage::ReportTaken:
        case FileOutcome::Stage::ReportIsInput:
            prompt = cannotCreate(output, outcome.io.reason);
            break;
        default:
            prompt = cannotCreate(output);
        }
        if (!host.askContinue(prompt))
            break;
    }
    const UserText result{"TFm_Cmain",
                          QD_TRANSLATE_NOOP("TFm_Cmain", "%1 file(s) has been converted successfully!!"),
                          {std::to_string(converted)}};
    host.hideProgress();
    host.showResult(result);
    return converted;
}
