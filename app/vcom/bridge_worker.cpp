/*
 * Throttles the worker's status reports and builds its failure texts. A progress() call that comes
 * too early only marks a report as held; msUntilFlush() tells the caller how long it may wait, and
 * flush() then sends the counts passed to it, not the held ones.
 */
#include "app/vcom/bridge_worker.h"

namespace bridge {

int64_t Reporter::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Reporter::report(const std::string &state, const std::string &detail, int64_t rx, int64_t tx)
{
    _out.postReport({state, detail, rx >= 0 ? rx : -1, tx >= 0 ? tx : -1});
    // Every report, whatever its state, restarts the interval and cancels a held one.
    _lastReportMs = nowMs();
    _held = false;
}

void Reporter::progress(int64_t rx, int64_t tx)
{
    if (nowMs() - _lastReportMs >= kProgressInterval.count())
        report("running", {}, rx, tx);
    else
        _held = true;
}

void Reporter::flush(int64_t rx, int64_t tx)
{
    if (_held && nowMs() - _lastReportMs >= kProgressInterval.count())
        report("running", {}, rx, tx);
}

int Reporter::msUntilFlush() const
{
    if (!_held)
        return -1;
    // A report 100 ms ago leaves 250 - 100 = 150; an overdue one gives 0, since -1 means none is
    // held.
    const int64_t left = kProgressInterval.count() - (nowMs() - _lastReportMs);
    return left > 0 ? int(left) : 0;
}

std::string openFailedText(const std::string &portPath, unsigned long error)
{
    return "打开 " + portPath + " 失败 (错误 " + std::to_string(error) + ")";
}

std::string unreachableText(const std::string &host, int port)
{
    return "连不上 " + host + ":" + std::to_string(port) + "，重试中（设备离线或未连隧道）";
}

std::string failureText(const std::string &error)
{
    return "转发桥异常：" + error;
}

} // namespace bridge
