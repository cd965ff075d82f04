// Refreno, the updater: started by Pintavo in the program folder with the program's file name
// as its argument, after Pintavo downloaded updates and ended.
#include "updater/core/updatemanifest.h"
#include "updater/refreno.h"

#include "platform/singleinstancename.h"

#include <QCoreApplication>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    update::RefrenoOptions options;
    options.programFolder = update::GetCurrentFolder();
    if (argc > 1) options.programName = argv[1];
    options.publicKey = std::string(update::BuildUpdatePublicKey());
    const std::string guardName = SingleInstanceName(QStringLiteral("Pintavo.exe")).toStdString();
    options.programAnswers = [guardName] { return update::LocalNameHeld(guardName); };
    update::EndRequest request;
    options.askProgramToEnd = [guardName, &request] { update::AskLocalNameToEnd(guardName, request); };
    options.withdrawEndRequest = [&request] { return request.Withdraw(); };
    options.startProgram = update::StartDetached;
    return update::RunRefreno(options, std::cout);
}
