/*
 * Turns raw bytes into arguments for the parsing and formatting routines and ignores most of what
 * they return, since the point is how they behave on arbitrary input. Run finds the function by
 * name in one table and Targets lists the same table, so a new row there is enough for both.
 * Failures leave as exceptions: refusalAllowed absorbs a ParloError where a routine may refuse its
 * input, while calls made outside it are expected to raise nothing.
 */
#include "entries.h"

#include "data/cipher.h"
#include "data/connectionsettings.h"
#include "data/errors.h"
#include "data/formats.h"
#include "sms/SmsGateway.h"
#include "sms/UnitSMSUtil.h"
#include "whatsapp/WhatsAppMessage.h"
#include "whatsapp/WhatsAppTemplate.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>

namespace parlo::fuzz {

namespace {

// Bytes that are not valid UTF-8 become replacement characters, so the result can differ from the
// input but is always a proper string.
QString text(const QByteArray& data) { return QString::fromUtf8(data); }

// A value of type T made of the first bytes (zero when too short).
template <typename T>
T leading(const QByteArray& data)
{
    // Starts at zero and copies at most the bytes present: three bytes for a double fill its first
    // three and leave five at zero. memcpy also spares the input any alignment demand.
    T value{};
    std::memcpy(&value, data.constData(), std::min<std::size_t>(sizeof(T), static_cast<std::size_t>(data.size())));
    return value;
}

// The rest of the input after a value of type T, as text.
template <typename T>
QString after(const QByteArray& data)
{
    // For a double, eight bytes or fewer leave an empty string and a ninth byte is the first of
    // the text.
    return data.size() > qsizetype(sizeof(T)) ? text(data.mid(sizeof(T))) : QString();
}

// Runs f and keeps only the refusals the routine is allowed to raise.
template <typename F>
void refusalAllowed(F&& f)
{
    // Other exceptions pass through and count as failures.
    try {
        f();
    } catch (const ParloError&) {
    }
}

void decrypt(const QByteArray& data)
{
    const QString passphrase = QStringLiteral("phrase de passe");
    DecryptValue(text(data), passphrase);
    // The same bytes again as well-formed Base64, so that arbitrary binary content gets past a
    // check of the text form.
    DecryptValue(QString::fromLatin1(data.toBase64()), passphrase);
    // Whatever was decrypted, its encryption decrypts to itself.
    const QString plain = text(data);
    // Compared with the decoded text, not with the raw bytes, which the UTF-8 decoding may already
    // have changed.
    if (DecryptValue(EncryptValue(plain, passphrase), passphrase) != plain)
        throw std::logic_error("EncryptValue/DecryptValue round trip lost the text");
}

void formats(const QByteArray& data)
{
    // The number and the stamp are two readings of the same first eight bytes; the pattern begins
    // after them.
    const double number = leading<double>(data);
    const qint64 stamp = leading<qint64>(data);
    const QString pattern = after<double>(data);
    fmt::FormatFloat(pattern, number);
    fmt::FloatToStr(number);
    // The remainder keeps the moment within 400,000 years of 365 days on either side of 1970, as a
    // negative stamp gives a negative remainder.
    fmt::FormatDateTime(pattern, QDateTime::fromMSecsSinceEpoch(stamp % (Q_INT64_C(400000) * 365 * 86400000)));
    fmt::FormatDateTime(text(data), QDateTime());
    const QDate date = QDate::fromJulianDay(stamp % 10000000);
    fmt::DateToStr(date);
    fmt::DateTimeToStr(QDateTime(date, QTime::fromMSecsSinceStartOfDay(int((stamp >> 8) % 86400000))));
    double d = 0;
    int i = 0;
    fmt::TryStrToFloat(text(data), d);
    fmt::TryStrToInt(text(data), i);
    // Each strict conversion has its own guard, because a refusal ends the lambda and the next
    // conversion must still run.
    refusalAllowed([&] { fmt::StrToFloat(text(data)); });
    refusalAllowed([&] { fmt::StrToInt(text(data)); });
    refusalAllowed([&] { fmt::StrToDate(text(data)); });
}

void smsDate(const QByteArray& data)
{
    refusalAllowed([&] { TSMSUtil::JSONDateToDatetime(text(data)); });
}

void whatsAppDate(const QByteArray& data)
{
    refusalAllowed([&] { ParseWhatsAppDateTime(text(data)); });
}

void normalize(const QByteArray& data)
{
    const QString once = TSMSUtil::NormalizeMessageContent(text(data));
    TSMSUtil::SmsCounterText(once);
}

void validNumber(const QByteArray& data)
{
    // The first byte gives a length from 0 to 19: byte 45 gives 45 % 20 = 5.
    const int length = leading<quint8>(data) % 20;
    const QString number = after<quint8>(data);
    TSMSUtil::IsValidNumber(length, number);
    TSMSUtil::IsValidNumber(9, text(data));
    TSMSUtil::RemoveBlanks(text(data));
}

void settingsFile(const QByteArray& data)
{
    // One directory for the whole process; each input overwrites the same file in it.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config_kolvar.ini"));
    {
        // The inner block closes the file, and so writes it out, before it is read back.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("temporary settings file not writable");
        file.write(data);
    }
    ReadConnectionSettings(path, QStringLiteral("phrase de passe"));
    const QString passphrase = PassphraseFilePath(path);
    // QFile::copy does not replace an existing file, so the previous input's copy has to go first.
    QFile::remove(passphrase);
    QFile::copy(path, passphrase);
    refusalAllowed([&] { ReadPassphraseFile(passphrase); });
}

QJsonArray arrayOf(const QByteArray& data)
{
    // Broken JSON, or JSON that is not an array, gives an empty array.
    return QJsonDocument::fromJson(data).array();
}

void smsStatus(const QByteArray& data)
{
    refusalAllowed([&] {
        const QJsonArray array = smsgateway::ParseAnswerArray(text(data));
        // Guarded on its own, so a refusal in this mode does not keep the other mode from being
        // tried.
        refusalAllowed([&] { smsgateway::ReadStatusAnswer(array, true); });
        smsgateway::ReadStatusAnswer(array, false);
    });
}

void smsBalance(const QByteArray& data)
{
    refusalAllowed([&] { smsgateway::ReadBalanceAnswer(text(data)); });
}

void whatsAppSend(const QByteArray& data) { ReadWhatsAppSendAnswer(arrayOf(data)); }

void whatsAppStatus(const QByteArray& data)
{
    refusalAllowed([&] { ReadWhatsAppStatusAnswer(arrayOf(data)); });
}

void whatsAppTemplates(const QByteArray& data)
{
    refusalAllowed([&] { ReadWhatsAppTemplatesAnswer(arrayOf(data)); });
}

void whatsAppBalance(const QByteArray& data)
{
    const QJsonObject o = QJsonDocument::fromJson(data).object();
    GetJsonInt(o, QStringLiteral("balance"), -1);
    GetJsonText(o, QStringLiteral("error"));
}

const std::map<QString, std::function<void(const QByteArray&)>>& table()
{
    static const std::map<QString, std::function<void(const QByteArray&)>> entries{
        {QStringLiteral("decrypt"), decrypt},
        {QStringLiteral("formats"), formats},
        {QStringLiteral("sms_date"), smsDate},
        {QStringLiteral("wa_date"), whatsAppDate},
        {QStringLiteral("normalize"), normalize},
        {QStringLiteral("valid_number"), validNumber},
        {QStringLiteral("settings_file"), settingsFile},
        {QStringLiteral("sms_status"), smsStatus},
        {QStringLiteral("sms_balance"), smsBalance},
        {QStringLiteral("wa_send"), whatsAppSend},
        {QStringLiteral("wa_status"), whatsAppStatus},
        {QStringLiteral("wa_templates"), whatsAppTemplates},
        {QStringLiteral("wa_balance"), whatsAppBalance},
    };
    // The map is sorted, so Targets returns the names in alphabetical order.
    return entries;
}

} // namespace

QStringList Targets()
{
    QStringList names;
    for (const auto& [name, entry] : table())
        names.append(name);
    return names;
}

void Run(const QString& Target, const QByteArray& Data)
{
    const auto it = table().find(Target);
    if (it == table().end())
        throw std::invalid_argument("unknown fuzz target " + Target.toStdString());
    it->second(Data);
}

} // namespace parlo::fuzz
