#pragma once

#include "app/base/process_runner.h"

#include <QList>

#include <functional>

// A scriptable process runner: answers each request with the first matching rule (program and,
// when given, arguments), else with `fallback`. Records every request in order.
class FakeProcessRunner final : public ProcessRunner {
public:
    QCoro::Task<ProcessResult> run(ProcessRequest request) override;

    // --- script ---
    // Answers program (any arguments when arguments is empty) with result.
    void answer(const QString &program, const QStringList &arguments, ProcessResult result);
    // A result of a program that exited with exitCode and printed out and err.
    static ProcessResult exited(int exitCode, const QByteArray &out = {}, const QByteArray &err = {});
    ProcessResult fallback = notFound();
    static ProcessResult notFound();
    // When set, answers every request not matched by a rule.
    std::function<ProcessResult(const ProcessRequest &)> handler;

    // --- record ---
    QList<ProcessRequest> requests;

private:
    struct Rule {
        QString program;
        QStringList arguments;
        ProcessResult result;
    };
    QList<Rule> m_rules;
};
