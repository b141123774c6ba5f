#pragma once

#include "app/vcom/vcom_process.h"

#include <QFile>
#include <QList>

#include <functional>

// A process runner that answers from a handler and records every call. The handler gets the
// program and arguments and returns the result; it may write the tool's output file.
class FakeVcomRunner final : public VcomProcessRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };
    using Handler = std::function<VcomProcessResult(const QString &, const QStringList &)>;

    explicit FakeVcomRunner(Handler handler = {}) : handler(std::move(handler)) {}

    QCoro::Task<VcomProcessResult> run(QString program, QStringList arguments, std::chrono::milliseconds) override
    {
        calls.append({program, arguments});
        if (!handler)
            throw VcomProcessError("no handler");
        co_return handler(program, arguments);
    }

    // The value after "--output" in a tool's argument list, else "".
    static QString outputFile(const QStringList &arguments)
    {
        const qsizetype at = arguments.indexOf(QStringLiteral("--output"));
        return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    }
    static void writeOutput(const QStringList &arguments, const QByteArray &text)
    {
        QFile file(outputFile(arguments));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text);
    }

    Handler handler;
    QList<Call> calls;
};
