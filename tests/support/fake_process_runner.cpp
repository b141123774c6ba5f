/*
 * Answers process requests from a script without starting a program. A request is recorded first,
 * then compared with the rules in the order they were added; if none fits, the handler decides, or
 * the fallback when no handler is set.
 */
#include "tests/support/fake_process_runner.h"

QCoro::Task<ProcessResult> FakeProcessRunner::run(ProcessRequest request)
{
    requests.append(request);
    for (const Rule &rule : std::as_const(m_rules)) {
        // The first match wins, so a rule with specific arguments must be added before one that
        // accepts any for the same program.
        if (rule.program == request.program && (rule.arguments.isEmpty() || rule.arguments == request.arguments)) {
            ProcessResult result = rule.result;
            co_return result;
        }
    }
    ProcessResult result = handler ? handler(request) : fallback;
    co_return result;
}

void FakeProcessRunner::answer(const QString &program, const QStringList &arguments, ProcessResult result)
{
    m_rules.append({program, arguments, std::move(result)});
}

ProcessResult FakeProcessRunner::exited(int exitCode, const QByteArray &out, const QByteArray &err)
{
    ProcessResult result;
    result.end = ProcessResult::End::exited;
    result.exitCode = exitCode;
    result.out = out;
    result.err = err;
    return result;
}

ProcessResult FakeProcessRunner::notFound()
{
    ProcessResult result;
    result.end = ProcessResult::End::failedToStart;
    result.error = QStringLiteral("No such file or directory");
    return result;
}
