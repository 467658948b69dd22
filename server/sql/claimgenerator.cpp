#include "server/sql/claimgenerator.h"

#include "server/sql/sqlengine.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <random>

namespace {

struct PartProfile
{
    const char *clh;
    const char *clmc;
    const char *ssjdm;
    const char *xt; // system
    const char *zxt; // subsystem
    qint64 priceCents;
    int labourTenths; // labour hours in tenths
    const char *fzh; // fault category group
    const char *fault;
    const char *cause;
};

struct SupplierProfile
{
    const char *code;
    int weight; // share of the claims
    std::initializer_list<PartProfile> parts;
};

const SupplierProfile kSuppliers[] = {
    { "100856", 8,
        {
            { "3501100-P00", "前制动器总成", "3501", "制动系统", "行车制动", 86000, 15, "1",
                "制动时前轮有尖锐异响", "制动钳导向销润滑不良" },
            { "3502100-P00", "后制动器总成", "3502", "制动系统", "行车制动", 72000, 15, "1",
                "后制动器发卡，行驶中有拖滞", "回位弹簧失效" },
            { "3501120-K08", "前制动盘", "3501", "制动系统", "行车制动", 32000, 10, "1",
                "制动时方向盘抖动", "制动盘端面跳动超差" },
            { "3501130-K08", "前制动片", "3501", "制动系统", "行车制动", 18500, 8, "1",
                "前制动片异常磨损", "摩擦材料配方不符" },
            { "3502130-K08", "后制动片", "3502", "制动系统", "行车制动", 15800, 8, "1",
                "后制动片磨损报警灯亮", "摩擦片偏磨" },
            { "3540100-P00", "ABS控制器总成", "3540", "制动系统", "防抱死系统", 268000, 20, "1",
                "ABS故障灯常亮", "控制器内部电路故障" },
            { "3505100-K00", "制动主缸总成", "3505", "制动系统", "液压传动", 56000, 18, "1",
                "制动踏板变软，制动液减少", "主缸皮碗漏油" },
            { "3510100-K00", "真空助力器总成", "3510", "制动系统", "助力装置", 64000, 20, "1",
                "制动踏板沉重", "助力器膜片破损" },
            { "3508100-K00", "驻车制动器总成", "3508", "制动系统", "驻车制动", 43000, 12, "1",
                "驻车制动不能完全释放", "拉索锈蚀卡滞" },
            { "3550110-K00", "前轮速传感器", "3550", "制动系统", "防抱死系统", 12800, 6, "2",
                "仪表提示轮速信号异常", "传感器线束断路" },
        } },
    { "100931", 2,
        {
            { "3701100-E01", "发电机总成", "3701", "电气系统", "充电系统", 125000, 15, "2",
                "充电指示灯常亮，蓄电池亏电", "调节器损坏" },
            { "3708100-E01", "起动机总成", "3708", "电气系统", "起动系统", 98000, 15, "2",
                "起动无反应", "电磁开关触点烧蚀" },
            { "3773100-E01", "左前组合灯", "3773", "电气系统", "照明系统", 76000, 10, "2",
                "左前大灯不亮", "灯座接触不良" },
            { "3774100-E01", "中央电器盒", "3774", "电气系统", "配电系统", 54000, 12, "2",
                "多个用电器间歇失效", "继电器座短路" },
            { "3741100-E01", "雨刮电机", "3741", "电气系统", "雨刮系统", 31000, 8, "2",
                "雨刮器不工作", "电机碳刷磨损" },
        } },
};

struct ModelProfile
{
    const char *xh;
    const char *cx;
    const char *plant;
};

const ModelProfile kModels[] = {
    { "TV6451B", "锐途", "一厂" },
    { "TV6470C", "锐途", "一厂" },
    { "TV7152A", "锐行", "二厂" },
    { "TV7182E", "锐行", "二厂" },
    { "TV6482D", "锐驰", "一厂" },
    { "TV1030K", "乘风", "三厂" },
};

const char *const kSurnames[] = { "王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐",
    "孙", "胡", "朱", "高", "林", "何", "郭", "马", "罗" };
const char *const kGivenNames[]
    = { "伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟",
          "涛", "明", "超", "秀兰", "霞", "平", "刚", "建华", "志强", "海燕", "晓东" };
const char *const kStreets[] = { "人民路", "解放路", "建设大街", "和平路", "中山路", "长江路",
    "新华街", "文化路", "黄河路", "东风路" };
// Plate prefixes by province, so that a vehicle is registered where its station is.
const struct
{
    const char *province;
    const char *plates[3];
} kPlates[] = {
    { "山东", { "鲁A", "鲁B", "鲁G" } },
    { "江苏", { "苏A", "苏E", "苏D" } },
    { "北京", { "京N", "京Q", "京A" } },
    { "广东", { "粤A", "粤B", "粤S" } },
    { "四川", { "川A", "川A", "川F" } },
    { "河南", { "豫A", "豫A", "豫B" } },
    { "湖北", { "鄂A", "鄂A", "鄂B" } },
    { "浙江", { "浙A", "浙A", "浙B" } },
};

QString platePrefix(const QString &province, int choice)
{
    for (const auto &p : kPlates)
        if (province == QString::fromUtf8(p.province))
            return QString::fromUtf8(p.plates[choice % 3]);
    return QString::fromUtf8(kPlates[0].plates[choice % 3]);
}

// The four municipalities are no provinces.
QString provinceOfAddress(const QString &province)
{
    static const QStringList municipalities { "北京", "上海", "天津", "重庆" };
    return province
        + (municipalities.contains(province) ? QStringLiteral("市") : QStringLiteral("省"));
}
const char *const kReviewers[] = { "马立新", "高秀英", "林海" };

class Random
{
public:
    explicit Random(unsigned seed)
        : m_engine(seed)
    { }
    int between(int low, int high) // both included
    {
        return std::uniform_int_distribution<int>(low, high)(m_engine);
    }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <typename T, std::size_t N> const T &pick(const T (&items)[N])
    {
        return items[between(0, int(N) - 1)];
    }
    QString digits(int count)
    {
        QString s;
        for (int i = 0; i < count; ++i)
            s += QChar(u'0' + between(0, 9));
        return s;
    }
    QString code(int count)
    {
        static const char alphabet[] = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789";
        QString s;
        for (int i = 0; i < count; ++i)
            s += QLatin1Char(alphabet[between(0, int(sizeof alphabet) - 2)]);
        return s;
    }

private:
    std::mt19937 m_engine;
};

QString ymd(const QDate &d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

QString money(qint64 cents)
{
    return Decimal(cents, 2).toString();
}

struct Station
{
    QString fwzh, cp, dmklb, szsf;
};

struct Category
{
    QString gzlbdm, fzh;
};

void addCatalogue(SqlEngine &engine)
{
    for (const SupplierProfile &supplier : kSuppliers)
        for (const PartProfile &part : supplier.parts) {
            const QString clh = QString::fromUtf8(part.clh);
            engine.nativeExecute(
                QStringLiteral("insert or ignore into bzk (clh, clmc, wlh, sch, th, cx, dw, bzl, "
                               "wjm, tprq) values (?, ?, ?, ?, ?, '', '件', '1', ?, '20260101')"),
                { clh, QString::fromUtf8(part.clmc), QStringLiteral("W") + clh.left(7),
                    QStringLiteral("S") + clh.left(7), QStringLiteral("TY-") + clh,
                    clh + QStringLiteral(".jpg") });
            engine.nativeExecute(
                QStringLiteral("insert or ignore into clk (clh, clmc) values (?, ?)"),
                { clh, QString::fromUtf8(part.clmc) });
            // Service-activity claims name the faulty part with the prefix of parameter '12'.
            for (const char *prefix : { "", "FW" })
                for (const ModelProfile &model : kModels)
                    for (const char *dmklb : { "A", "B" })
                        engine.nativeExecute(
                            QStringLiteral("insert or ignore into ssj (ssjdm, cx, dmklb, ssjmc) "
                                           "values (?, ?, ?, ?)"),
                            { QLatin1String(prefix) + QString::fromUtf8(part.ssjdm),
                                QString::fromUtf8(model.cx), QString::fromUtf8(dmklb),
                                QString::fromUtf8(part.clmc) });
        }
    for (const ModelProfile &model : kModels)
        engine.nativeExecute(QStringLiteral("insert or ignore into xhk (xh, gszzc2) values (?, ?)"),
            { QString::fromUtf8(model.xh), QString::fromUtf8(model.plant) });
}

// A 24-bit bitmap of a brake disc on a workshop bench, so that the stored claim photos show a
// picture; the server has no image encoder, and the photo window converts bitmaps to JPEG.
QByteArray discPhoto(int shade, int offset)
{
    const int width = 200, height = 150;
    const int rowBytes = (width * 3 + 3) & ~3;
    const int imageBytes = rowBytes * height;
    QByteArray bmp(54 + imageBytes, '\0');
    auto put32 = [&](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((value >> (8 * i)) & 0xff);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, quint32(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    bmp[26] = 1; // planes
    bmp[28] = 24; // bits per pixel
    put32(34, quint32(imageBytes));
    const int cx = width / 2 + offset, cy = height / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = x - cx, dy = y - cy;
            const int r2 = dx * dx + dy * dy;
            int red = 90 + y / 3, green = 80 + y / 3, blue = 70 + y / 4; // the bench
            if (r2 < 60 * 60 && r2 >= 14 * 14) {
                const int ring = (r2 / 150) % 3 == 0 ? 20 : 0; // machining marks
                red = green = blue = std::min(255, shade + ring);
                if (r2 < 32 * 32 && (dx * 7 + dy * 3) % 23 == 0)
                    red = green = blue = 40; // bolt holes area
            } else if (r2 < 14 * 14) {
                red = green = blue = 25; // the hub opening
            }
            const int at = 54 + (height - 1 - y) * rowBytes + x * 3;
            bmp[at] = char(blue);
            bmp[at + 1] = char(green);
            bmp[at + 2] = char(red);
        }
    }
    return bmp;
}

QStringList firstClaims(SqlEngine &engine, const QString &condition, int count)
{
    QStringList keys;
    for (const PacketRow &row :
        engine
            .nativeQuery(QStringLiteral("select fwzh, sqdh from gzd where bjzzcdm = '100856' and ")
                    + condition + QStringLiteral(" order by sqdh, fwzh limit ?"),
                { count })
            .rows)
        keys << row.values[0].toString() << row.values[1].toString();
    return keys;
}

// The photos and the vehicle histories the claim detail of the first demo supplier shows: a
// few claims name eight photos on the file server, a few others hold stored photos (one of
// them cleared), and a few vehicles with a claim visit come back for earlier visits at
// another station.
void addPhotosAndHistories(SqlEngine &engine)
{
    const QStringList named = firstClaims(engine, QStringLiteral("url3 = '' and lzrq <> ''"), 3);
    for (int i = 0; i + 1 < named.size(); i += 2) {
        QVariantList binds;
        for (const char *suffix : { "_1", "_2", "_3", "_4", "_5", "_6", "_cb", "_ph" })
            binds << named[i + 1] + QLatin1String(suffix) + QStringLiteral(".jpg");
        binds << named[i] << named[i + 1];
        engine.nativeExecute(
            QStringLiteral("update gzd set url1 = ?, url2 = ?, url3 = ?, url4 = ?, "
                           "url5 = ?, url6 = ?, url7 = ?, url8 = ? where fwzh = ? "
                           "and sqdh = ?"),
            binds);
    }

    const QStringList stored = firstClaims(engine,
        QStringLiteral("url1 = '' and not exists (select 1 from gzdzp p where p.fwzh = gzd.fwzh "
                       "and p.sqdh = gzd.sqdh)"),
        3);
    for (int i = 0; i + 1 < stored.size(); i += 2) {
        const int claim = i / 2;
        QVariantList pictures;
        for (int n = 0; n < 4; ++n) {
            if (claim == 1 && n == 1)
                pictures << QByteArrayLiteral("0xffff"); // a photo the station cleared
            else if (claim == 2 && n > 0)
                pictures << QVariant();
            else
                pictures << discPhoto(150 + 20 * n, 30 * n - 45);
        }
        engine.nativeExecute(
            QStringLiteral("insert into gzdzp (fwzh, sqdh, pic1, pic2, pic3, pic4) "
                           "values (?, ?, ?, ?, ?, ?)"),
            QVariantList { stored[i], stored[i + 1] } + pictures);
    }

    const QStringList visited = firstClaims(engine,
        QStringLiteral("exists (select 1 from wxd w where w.zyh = 'WX' || gzd.sqdh) and not exists "
                       "(select 1 from wxd w where w.zyh = 'WXH1' || gzd.sqdh) and "
                       "julianday(substr(xlrq, 1, 4) || '-' || substr(xlrq, 5, 2) || '-' || "
                       "substr(xlrq, 7, 2)) - julianday(substr(lzrq, 1, 4) || '-' || "
                       "substr(lzrq, 5, 2) || '-' || substr(lzrq, 7, 2)) > 450"),
        3);
    for (int i = 0; i + 1 < visited.size(); i += 2) {
        const QString sqdh = visited[i + 1];
        const QString source = QStringLiteral("WX") + sqdh;
        // The first service six months after the sale, then an ordinary repair in between.
        const struct
        {
            const char *prefix, *wtshStart, *xllb, *item, *xz, *material, *bz;
            int months;
        } earlier[] = {
            { "WXH1", "0", "", "首次保养", "1", "机油", "0", 6 },
            { "WXH2", "2", "一般修理", "更换机油滤清器", "0", "机油滤清器", "", 14 },
        };
        for (const auto &visit : earlier) {
            const QString zyh = QLatin1String(visit.prefix) + sqdh;
            engine.nativeExecute(
                QStringLiteral(
                    "insert into wxd (zyh, fwzh, wtsh, dph, yhmc, lxr, xh, cph, lzrq, xslc, jcrq, "
                    "jcsj, ccrq, ccsj, clyt, gsf, clf, glf, je, jdy, jsy, xllb_dm) select ?, "
                    "(select f.fwzh from fwzk f where f.fwzh <> w.fwzh order by f.fwzh limit 1), "
                    "? || substr(w.wtsh, 2, 7), dph, yhmc, lxr, xh, cph, lzrq, xslc / 3, "
                    "strftime('%Y%m%d', substr(lzrq, 1, 4) || '-' || substr(lzrq, 5, 2) || '-' || "
                    "substr(lzrq, 7, 2), '+' || ? || ' months'), '090000', "
                    "strftime('%Y%m%d', substr(lzrq, 1, 4) || '-' || substr(lzrq, 5, 2) || '-' || "
                    "substr(lzrq, 7, 2), '+' || ? || ' months'), '113000', clyt, 60, 45, 0, 105, "
                    "jdy, jsy, ? from wxd w where w.zyh = ?"),
                { zyh, QLatin1String(visit.wtshStart), visit.months, visit.months,
                    QString::fromUtf8(visit.xllb), source });
            engine.nativeExecute(
                QStringLiteral("insert into wxdgs (zyh, bh, gwh, gwmc, gsf, xlr, xz) select ?, 1, "
                               "'BY01', ?, 60, jdy, ? from wxd where zyh = ?"),
                { zyh, QString::fromUtf8(visit.item), QLatin1String(visit.xz), zyh });
            engine.nativeExecute(
                QStringLiteral("insert into wxdcl (zyh, bh, clh, clmc, cls, dw, cldj, ljr, xz, bz) "
                               "select ?, 1, 'BY-101', ?, 1, '件', 45, jdy, ?, ? from wxd where "
                               "zyh = ?"),
                { zyh, QString::fromUtf8(visit.material), QLatin1String(visit.xz),
                    QLatin1String(visit.bz), zyh });
        }
    }
}
} // namespace

void generateClaims(SqlEngine &engine, int count)
{
    generateClaims(engine, count, QDate::currentDate());
}

void generateClaims(SqlEngine &engine, int count, const QDate &lastDay)
{
    if (count <= 0)
        return;
    QVector<Station> stations;
    for (const PacketRow &row :
        engine.nativeQuery(QStringLiteral("select fwzh, cp, dmklb, szsf from fwzk order by fwzh"))
            .rows)
        stations.append({ row.values[0].toString(), row.values[1].toString(),
            row.values[2].toString(), row.values[3].toString() });
    QVector<Category> categories;
    for (const PacketRow &row :
        engine.nativeQuery(QStringLiteral("select gzlbdm, fzh from gzlb order by gzlbdm, fzh"))
            .rows)
        categories.append({ row.values[0].toString(), row.values[1].toString() });
    QStringList attributions;
    for (const PacketRow &row :
        engine.nativeQuery(QStringLiteral("select jc from cwgs order by jc")).rows)
        attributions.append(row.values[0].toString());
    if (stations.isEmpty() || categories.isEmpty())
        throw ServerError("generating claims needs service stations and fault categories");
    if (attributions.isEmpty())
        attributions.append(QString());

    const bool own = !engine.inTransaction();
    if (own)
        engine.begin();
    try {
        addCatalogue(engine);
        // Claim numbers go on from those already there, so that a second run adds claims.
        const qint64 existing = engine.nativeQuery(QStringLiteral("select count(*) from gzd"))
                                    .rows.value(0)
                                    .values.value(0)
                                    .toLongLong();
        Random random(unsigned(20261215u + existing));
        int totalWeight = 0;
        for (const SupplierProfile &s : kSuppliers)
            totalWeight += s.weight;
        const QDate firstDay = lastDay.addMonths(-14);
        const int span = int(firstDay.daysTo(lastDay));
        const QDate thisMonth(lastDay.year(), lastDay.month(), 1);
        QSet<QString> settlements;

        for (int n = 0; n < count; ++n) {
            const qint64 sequence = existing + n + 1;
            int w = random.between(1, totalWeight);
            const SupplierProfile *supplier = &kSuppliers[0];
            for (const SupplierProfile &s : kSuppliers) {
                if ((w -= s.weight) <= 0) {
                    supplier = &s;
                    break;
                }
            }
            const PartProfile &part
                = supplier->parts.begin()[random.between(0, int(supplier->parts.size()) - 1)];
            const Station &station = stations[random.between(0, int(stations.size()) - 1)];
            const ModelProfile &model = random.pick(kModels);
            QVector<const Category *> fitting;
            for (const Category &c : categories)
                if (c.fzh == QLatin1String(part.fzh))
                    fitting.append(&c);
            const Category &category = fitting.isEmpty()
                ? categories[random.between(0, int(categories.size()) - 1)]
                : *fitting[random.between(0, int(fitting.size()) - 1)];

            const QDate repaired = firstDay.addDays(random.between(0, span));
            const QDate entered = std::min(repaired.addDays(random.between(0, 5)), lastDay);
            const bool saleKnown = !random.chance(3);
            const QDate sold = repaired.addDays(-random.between(20, 1100));
            const QDate produced = sold.addDays(-random.between(10, 90));
            const bool older = entered < thisMonth;

            // The state follows the claim's age: only claims of past months are settled.
            QString zt;
            const int roll = random.between(1, 100);
            if (older)
                zt = roll <= 10 ? "1" : roll <= 25 ? "2" : roll <= 45 ? "3" : "4";
            else
                zt = roll <= 45 ? "1" : roll <= 80 ? "2" : "3";
            const bool rejected = random.chance(5);
            const bool refused = !rejected && random.chance(3);
            if (rejected || refused)
                zt = zt == QLatin1String("4") ? "3" : zt;
            const QString shbz = rejected
                ? QStringLiteral("×")
                : (zt >= QLatin1String("3") ? QStringLiteral("√") : QString());
            const QString jjbz = refused ? QStringLiteral("×") : QString();

            static const char *const claimTypes[]
                = { "", "", "", "", "", "", "", "1", "2", "3", "4", "5" };
            const QString splb = QString::fromLatin1(random.pick(claimTypes));
            const QString clyt = QString::number(random.between(1, 3));
            const int quantity = random.chance(85) ? 1 : 2;
            const qint64 labourTenths = part.labourTenths + random.between(0, 2) * 5;
            const qint64 gsf = labourTenths * 450; // 45.00 an hour
            const qint64 clf = part.priceCents * quantity;
            const qint64 glf = (clf + 5) / 10; // 10 % handling of the part
            const qint64 fwf = random.chance(12) ? 15000 : 0; // call-out service
            const qint64 flf = random.chance(30) ? 1500 : 0; // sundries
            const qint64 yf = random.chance(20) ? 2000 : 0; // freight of the old part
            const qint64 spje = gsf + clf + glf + fwf + flf;

            const QString sqdh = entered.toString(QStringLiteral("yyyyMM"))
                + QStringLiteral("%1").arg(sequence, 6, 10, QLatin1Char('0'));
            const QString customer = QString::fromUtf8(random.pick(kSurnames))
                + QString::fromUtf8(random.pick(kGivenNames));
            const QString clerk = QString::fromUtf8(random.pick(kSurnames))
                + QString::fromUtf8(random.pick(kGivenNames));
            const QString dph = QStringLiteral("LTV") + random.code(6) + random.digits(8);
            const QString wtsh = QStringLiteral("1") + QString::number(random.between(0, 9))
                + repaired.toString(QStringLiteral("yyMM")) + random.digits(4);
            QString jsbh;
            if (zt == QLatin1String("4")) {
                jsbh = entered.toString(QStringLiteral("yy-MM-"))
                    + QString::fromLatin1(supplier->code).right(4);
                if (!settlements.contains(jsbh)) {
                    settlements.insert(jsbh);
                    const QDate settled = QDate(entered.year(), entered.month(), 1).addMonths(1);
                    engine.nativeExecute(
                        QStringLiteral(
                            "insert or ignore into bjcjs (jsbh, jsyf, splb, zt, jsr, "
                            "bjzzcdm, bjzzcmc, jsrq, cp, cwgs) select ?, ?, '1', ?, ?, "
                            "bjzzcdm, bjzzcmc, ?, '天越', ? from bjzzc where bjzzcdm = ?"),
                        { jsbh, entered.toString(QStringLiteral("yyyyMM")),
                            settled.addMonths(1) <= lastDay ? QStringLiteral("4")
                                                            : QStringLiteral("2"),
                            QStringLiteral("马立新"), ymd(settled.addDays(14)),
                            attributions.first(), QString::fromLatin1(supplier->code) });
                }
            }
            const QString gzms = QString::fromUtf8(part.fault);
            engine.nativeExecute(
                QStringLiteral(
                    "insert into gzd (fwzh, sqdh, bjzzcdm, cx, xh, dph, fdjh, bsxh, cph, wtsh, "
                    "ssjdm, gzlbdm, gzfzh, clh, jsbh2, czydm, czymc, shrmc, yhmc, yb, dz, yhdh, "
                    "lxr, gzbwdm, gzbwmc, gzyydm1, gzyymc1, xt, zxt, cp, cwgs, url1, url2, zt, "
                    "splb, clyt, gzbz, jybz, shbz, jjbz, jsbz, djbz, gzms, cljg, fxyy, sm, jjsm, "
                    "srrq, lzrq, scrq, xlrq, shrq, xslc, gss, cls, gsf, glf, fwf, spje, fwzje, "
                    "gsfbjc, clfbjc, flfbjc, glfbjc, fwfbjc, spjebjc, yfbjc) values (?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                { station.fwzh, sqdh, QString::fromLatin1(supplier->code),
                    QString::fromUtf8(model.cx), QString::fromUtf8(model.xh), dph,
                    QStringLiteral("E") + random.code(3) + random.digits(6),
                    QStringLiteral("G") + random.code(2) + random.digits(6),
                    platePrefix(station.szsf, random.between(0, 2)) + random.code(5), wtsh,
                    (random.chance(8) ? QStringLiteral("FW") : QString())
                        + QString::fromUtf8(part.ssjdm),
                    category.gzlbdm, category.fzh, QString::fromUtf8(part.clh), jsbh,
                    QStringLiteral("5%1").arg(station.fwzh), clerk,
                    zt >= QLatin1String("3") ? QString::fromUtf8(random.pick(kReviewers))
                                             : QString(),
                    customer, QStringLiteral("2%1").arg(random.digits(5)),
                    provinceOfAddress(station.szsf) + QString::fromUtf8(random.pick(kStreets))
                        + QString::number(random.between(1, 300)) + QStringLiteral("号"),
                    QStringLiteral("13") + random.digits(9), customer,
                    QString::fromUtf8(part.ssjdm) + QStringLiteral("-01"),
                    QString::fromUtf8(part.clmc),
                    QString::fromUtf8(part.ssjdm) + QStringLiteral("-Y1"),
                    QString::fromUtf8(part.cause), QString::fromUtf8(part.xt),
                    QString::fromUtf8(part.zxt), station.cp,
                    attributions[random.between(0, int(attributions.size()) - 1)],
                    random.chance(60) ? sqdh + QStringLiteral("_1.jpg") : QString(),
                    random.chance(40) ? sqdh + QStringLiteral("_2.jpg") : QString(), zt, splb, clyt,
                    random.chance(5) ? QStringLiteral("1") : QString(),
                    random.chance(5) ? QStringLiteral("1") : QString(), shbz, jjbz,
                    zt == QLatin1String("4") ? QStringLiteral("1") : QString(), QString(), gzms,
                    QStringLiteral("更换") + QString::fromUtf8(part.clmc),
                    QString::fromUtf8(part.cause), QString(),
                    refused ? QStringLiteral("非质量问题，不予赔偿") : QString(), ymd(entered),
                    saleKnown ? ymd(sold) : QString(), saleKnown ? ymd(produced) : QString(),
                    ymd(repaired),
                    zt >= QLatin1String("3") ? ymd(std::min(entered.addDays(7), lastDay))
                                             : QString(),
                    random.between(300, 120000), money(labourTenths * 10), quantity, money(gsf),
                    money(glf), money(fwf), money(spje), money(spje), money(gsf), money(clf),
                    money(flf), money(glf), money(fwf), money(spje), money(yf) });
            engine.nativeExecute(
                QStringLiteral("insert into gzdgs (fwzh, sqdh, bh, gwh, gwmc, gss, "
                               "gsfbjc) values (?, ?, 1, ?, ?, ?, ?)"),
                { station.fwzh, sqdh, QString::fromUtf8(part.ssjdm) + QStringLiteral("01"),
                    QStringLiteral("拆装") + QString::fromUtf8(part.clmc), money(labourTenths * 10),
                    money(gsf) });
            engine.nativeExecute(
                QStringLiteral("insert into gzdcl (fwzh, sqdh, bh, clh, clmc, cls, "
                               "cldj, clfbjc) values (?, ?, 1, ?, ?, ?, ?, ?)"),
                { station.fwzh, sqdh, QString::fromUtf8(part.clh), QString::fromUtf8(part.clmc),
                    quantity, money(part.priceCents), money(clf) });
            // The repair visit of a quarter of the claims, so that the archive has something.
            if (saleKnown && random.chance(25)) {
                const QString zyh = QStringLiteral("WX") + sqdh;
                engine.nativeExecute(
                    QStringLiteral(
                        "insert into wxd (zyh, fwzh, wtsh, dph, yhmc, lxr, xh, cph, lzrq, "
                        "xslc, jcrq, jcsj, ccrq, ccsj, clyt, gsf, clf, glf, je, jdy, jsy) "
                        "select ?, fwzh, substr(wtsh, 3, 8), dph, yhmc, lxr, xh, cph, "
                        "lzrq, xslc, xlrq, '083000', xlrq, '163000', clyt, gsf, "
                        "clfbjc, glf, gsf + clfbjc + glf, ?, ? from gzd where fwzh = ? "
                        "and sqdh = ?"),
                    { zyh, clerk, clerk, station.fwzh, sqdh });
                engine.nativeExecute(
                    QStringLiteral("insert into wxdgs (zyh, bh, gwh, gwmc, gsf, xlr, xz) values "
                                   "(?, 1, ?, ?, ?, ?, '2')"),
                    { zyh, QString::fromUtf8(part.ssjdm) + QStringLiteral("01"),
                        QStringLiteral("拆装") + QString::fromUtf8(part.clmc), money(gsf), clerk });
                engine.nativeExecute(
                    QStringLiteral("insert into wxdcl (zyh, bh, clh, clmc, cls, dw, cldj, ljr, xz, "
                                   "bz) values (?, 1, ?, ?, ?, '件', ?, ?, '2', '')"),
                    { zyh, QString::fromUtf8(part.clh), QString::fromUtf8(part.clmc), quantity,
                        money(part.priceCents), clerk });
            }
        }
        addPhotosAndHistories(engine);
        // The settlements carry the sums of their claims, rounded as the decimal columns hold them.
        for (const QString &jsbh : std::as_const(settlements))
            engine.nativeExecute(
                QStringLiteral(
                    "update bjcjs set spds = (select count(*) from gzd where jsbh2 = bjcjs.jsbh), "
                    "gsf = round((select total(gsfbjc) from gzd where jsbh2 = bjcjs.jsbh), 2), "
                    "clf = round((select total(clfbjc) from gzd where jsbh2 = bjcjs.jsbh), 2), "
                    "glf = round((select total(glfbjc) from gzd where jsbh2 = bjcjs.jsbh), 2), "
                    "flf = round((select total(flfbjc) from gzd where jsbh2 = bjcjs.jsbh), 2), "
                    "fwf = round((select total(fwfbjc) from gzd where jsbh2 = bjcjs.jsbh), 2), "
                    "yf = round((select total(yfbjc) from gzd where jsbh2 = bjcjs.jsbh), 2), "
                    "spje = round((select total(spjebjc) from gzd where jsbh2 = bjcjs.jsbh), 2) "
                    "where jsbh = ?"),
                { jsbh });
        if (own)
            engine.commit();
    } catch (...) {
        if (own)
            engine.rollback();
        throw;
    }
}
