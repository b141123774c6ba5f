#pragma once

#include "app/vcom/com0com.h"

// The Linux backend: pairs are ptys held by keeper processes in the vcom directory
// (vcom_directory_linux.h, pair_keeper_linux.h), made and removed by pairctl and its setup
// library, run directly (ptys need no rights).
class LinuxCom0com final : public Com0com {
public:
    // The pairs live in vcom_directory::path(), which the setup library reads from the same
    // environment.
    explicit LinuxCom0com(Environment environment);

    // $VELMORA_PAIRCTL, else {exe dir}/vcom/pairctl, {exe dir}/pairctl, the build tree's
    // {exe dir}/../pairctl/pairctl, /usr/libexec/velmora/pairctl.
    std::optional<QString> locatePairctl() override;
    // pairctl is there (its keeper is the whole driver).
    QCoro::Task<bool> driverInstalled() override;
    // Pairs whose keeper runs.
    QCoro::Task<QSet<QString>> busyComNames() override;
    QCoro::Task<QList<Com0comPair>> listPairs() override;
    QString bridgePortPath(int n) const override;
    QString comPortPath(const QString &com) const override;

    QString vcomDir() const { return _dir; }

protected:
    QCoro::Task<int> _launchTool(QString toolPath, QStringList fullArguments) override;

private:
    QString _dir;
};
