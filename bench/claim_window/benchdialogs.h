#pragma once

#include "platform/dialogs/dialogbackend.h"

// The dialogs of an unattended run: modal windows run for real (the benchmark presses their
// buttons), while a box, file dialog or input box that a search should never raise is
// printed and answered as Escape would answer it, so nothing waits for an operator. Installed
// for as long as it lives.
class BenchDialogs : public DialogBackend
{
public:
    BenchDialogs();
    ~BenchDialogs() override;
    BenchDialogs(const BenchDialogs &) = delete;
    BenchDialogs &operator=(const BenchDialogs &) = delete;

    // How many boxes came that nobody expected.
    int unexpected() const { return m_unexpected; }

    DialogButton message(const MessageRequest &request) override;
    std::optional<FileChoice> openFile(const FileRequest &request) override;
    std::optional<FileChoice> saveFile(const FileRequest &request) override;
    std::optional<QString> input(const InputRequest &request) override;
    int execModal(QDialog *dialog) override;

private:
    DialogBackend *m_previous = nullptr;
    int m_unexpected = 0;
};
