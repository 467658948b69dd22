#pragma once

#include <QString>

// The texts the data module's field handlers compute, as plain functions of the stored values.
namespace datamodule {

// Claim rows (CDS_spcx): the claim kind, vehicle use and tracking mark of the trimmed codes.
QString claimKindText(const QString &splb); // splbms
QString vehicleUseText(const QString &clyt); // clytms
QString trackingMarkText(const QString &jybz); // jybzms

// Notices (cds_tzggml): "√" when the attachment link, trimmed, is not empty.
QString attachmentMark(const QString &link);

// The shown texts of the state codes of purchasers (cds_cgywh) and work orders (cds_fzgd);
// any other code shows nothing.
QString purchaserStateText(const QString &zt);
QString workOrderStateText(const QString &zt);

} // namespace datamodule
