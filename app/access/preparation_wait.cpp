/*
 * Builds the two texts that a wait for access nodes can end with, putting the seconds and node
 * counts into the second.
 */
#include "app/access/preparation_wait.h"

namespace preparation {

QString cancelledMessage()
{
    return QStringLiteral("已取消等待。专属安全通道仍在后台开通，稍后再点一次即可。");
}

QString timeoutMessage(qint64 seconds, int ready, int total)
{
    return QStringLiteral("专属安全通道已等待 %1 秒仍未完成（接入节点已就绪 %2 / %3）。"
                          "可能是接入节点暂时连不上，请过 5 分钟再试；仍不行请联系技术支持。")
        .arg(seconds)
        .arg(ready)
        .arg(total);
}

} // namespace preparation
