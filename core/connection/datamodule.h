#pragma once

#include "core/connection/clientversion.h"
#include "core/connection/datamoduleparameters.h"
#include "platform/remote/datapacket.h"
#include "platform/remote/socketconnection.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class ClientDataSet;
namespace net {
class EchoProbe;
}

// The data module: the one object through which every window reaches the application
// server. It owns the socket connection (server selection fills its broker before every
// connect), the client datasets the windows share with their handlers, the data sources
// windows bind to, and the server parameters read at start.
//
// The fields a handler reads or formats are persistent fields of their dataset, so a query
// a window sets must select them (else opening fails with "Field '...' not found"); every
// other column comes as the server sends it. The edit masks of cds_fzgd are the exception:
// they are set after each opening on whichever of their fields the query selected.
//
// Constructing it declares the datasets and connects nothing; DataModuleCreate() then
// connects and reads the parameters, and never throws: a failure leaves ServerConnected
// false after telling the operator. Destroying it disconnects.
class Tdm : public QObject, public ServerParameters
{
    Q_OBJECT

public:
    explicit Tdm(QObject *parent = nullptr);
    ~Tdm() override;
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    // The echo test of server selection; nullptr (the default) uses the system's ICMP echo.
    void setEchoProbe(std::shared_ptr<net::EchoProbe> probe) { m_echoProbe = std::move(probe); }

    // The creation steps: version, connect (with server selection), address, parameters.
    void DataModuleCreate();

    // True once the first connect and the parameter read succeeded.
    bool ServerConnected = false;
    QString ClientVersion;

    SocketConnection SocketConnection1;

    // --- The datasets, by name as the windows know them.
    ClientDataSet *dataSet(const QString &name) const; // nullptr when there is none
    QStringList dataSetNames() const;
    // What a window binds a grid or control to: DS_spcx serves CDS_spcx. nullptr when none.
    ClientDataSet *dataSource(const QString &name) const;
    QStringList dataSourceNames() const;

    // Generic commands and shared rows (sign-in, operators, messages, notices).
    ClientDataSet *CDS_tmp = nullptr;
    ClientDataSet *CDS_czgl = nullptr;
    ClientDataSet *CDS_czybh = nullptr;
    ClientDataSet *CDS_xxx = nullptr;
    ClientDataSet *cds_ywxx = nullptr;
    ClientDataSet *cds_jsr = nullptr;
    ClientDataSet *cds_jsrcx = nullptr;
    ClientDataSet *cds_tzggml = nullptr;

    // Claims, settlements and quality reports.
    ClientDataSet *CDS_spcx = nullptr;
    ClientDataSet *cds_spcx2 = nullptr;
    ClientDataSet *CDS_sptj = nullptr;
    ClientDataSet *CDS_analy = nullptr;
    ClientDataSet *CDS_sqdh = nullptr;
    ClientDataSet *CDS_gzd = nullptr;
    ClientDataSet *CDS_gs = nullptr;
    ClientDataSet *CDS_cl = nullptr;
    ClientDataSet *CDS_bjcjs = nullptr;
    ClientDataSet *cds_spcl = nullptr;
    ClientDataSet *cds_jsfp = nullptr;
    ClientDataSet *cds_spzp = nullptr;
    ClientDataSet *CDS_xslc = nullptr;
    ClientDataSet *CDS_fwz = nullptr;
    ClientDataSet *cds_fwzk = nullptr;
    ClientDataSet *jsyzfkd_cds = nullptr;
    ClientDataSet *CDS_zlxx = nullptr;
    ClientDataSet *CDS_zlxxp = nullptr;
    ClientDataSet *CDS_pzbg = nullptr;
    ClientDataSet *CDS_pzbgp = nullptr;
    ClientDataSet *cds_gzal = nullptr;
    ClientDataSet *CDS_gzaltj = nullptr;
    ClientDataSet *cds_bjcspss = nullptr;

    // Orders, supply and parts workflows.
    ClientDataSet *CDS_bjcddml = nullptr;
    ClientDataSet *CDS_bjcddnr = nullptr;
    ClientDataSet *cds_bjcdd = nullptr;
    ClientDataSet *cds_wlh = nullptr;
    ClientDataSet *cds_bjcxx = nullptr;
    ClientDataSet *cds_zxkddml = nullptr;
    ClientDataSet *cds_zxkddnr = nullptr;
    ClientDataSet *cds_zxkddml_tmp = nullptr;
    ClientDataSet *cds_zxkdd = nullptr;
    ClientDataSet *cds_dhjhml = nullptr;
    ClientDataSet *cds_dhjhnr = nullptr;
    ClientDataSet *CDS_cx = nullptr;
    ClientDataSet *cds_cgycx = nullptr;
    ClientDataSet *cds_cgywh = nullptr;
    ClientDataSet *cds_wlz2 = nullptr;
    ClientDataSet *cds_clcx = nullptr;
    ClientDataSet *cds_szsfcx = nullptr;
    ClientDataSet *cds_fwzcx = nullptr;
    ClientDataSet *cds_fzgd = nullptr;
    ClientDataSet *cds_fzgdzrhf = nullptr;

    // --- Server methods, called on the connection and blocking until the server answers.
    // Failures throw ServerError or NetworkError to the caller.
    // The server's date (yyyymmdd) and time of day.
    void getdatetime(QString &date, QString &time);
    // The server's date; the second argument is passed and not read.
    void getdate(QString &date, QString &unused);
    // Records the sign-in on the server.
    void getbjcxx(QString &supplierCode, QString &supplierName, QString &operatorCode,
        QString &operatorName, QString &pcId, QString &clientVersion);
    // Store an order's shipment (header and lines, each with its change log) as one step;
    // true exactly when the server set the result to true.
    bool bjcddfy(const DataPacket &header, const DataPacket &lines, QVariant &result);
    bool zbddfy(const DataPacket &header, const DataPacket &lines, QVariant &result);
    // Sends a message to the recipients of the packet (cds_jsr).
    void xxzdfs(QString &supplierCode, QString &supplierName, QString &operatorCode,
        QString &operatorName, QString &category, QString &text, QString &attachment,
        const DataPacket &recipients);

    // The dataset handlers that other datasets' events run.
    void reloadOrderLineParts(); // cds_wlh for the lines of the current order
    void loadStationNames(); // cds_fwzk, when it is not open yet

private:
    ClientDataSet *makeDataSet(const char *name, const char *provider);
    void addDataSource(const char *name, ClientDataSet *dataSet);
    void declareCoreDataSets();
    void declareClaimDataSets();
    void declareOrderDataSets();
    void readParameters();
    void beforeConnect(SocketConnection &connection);
    QVariantList call(const QString &method, const QVariantList &arguments);

    std::shared_ptr<net::EchoProbe> m_echoProbe;
    QHash<QString, ClientDataSet *> m_dataSets; // by lower-case name
    QHash<QString, ClientDataSet *> m_dataSources; // by lower-case name
    QStringList m_dataSetNames;
    QStringList m_dataSourceNames;
    QString m_wlhOrder; // the order whose parts cds_wlh holds
};

// The program's one data module, set by the start sequence; nullptr before and after.
Tdm *dm();
void setDataModule(Tdm *dataModule);
