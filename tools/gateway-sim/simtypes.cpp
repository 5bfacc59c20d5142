/*
 * Converts the simulator's settings, faults and logged requests to JSON, and reads settings and
 * faults back from it with checks on each member. The readers work on local values and hand them
 * over only when every check has passed, so a refused object changes nothing but the error text.
 * Names of enum values are written and parsed in separate functions that have to agree. The rest
 * are small helpers for answers, header lookup, phone numbers and date texts that hold no state.
 */
#include "simtypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace gatewaysim {

QList<TemplateInfo> defaultTemplates()
{
    const QString approved = QStringLiteral("APPROVED");
    const QString fr = QStringLiteral("fr");
    const QString en = QStringLiteral("en");
    // The fields are positional: name, parameter count, status, body, language. In each entry the
    // count equals the number of different {{n}} markers in the body, so a changed text may need a
    // changed count. The markers number the parameters, not their place in the sentence: the
    // payment receipts begin with {{3}}.
    return {
        {QStringLiteral("tovia_parent_meeting"), 6, approved,
         QStringLiteral("Chers parents de {{1}} ({{2}}), vous êtes conviés à une réunion le {{3}} à {{4}}, salle {{5}}. {{6}}"), fr},
        {QStringLiteral("tovia_parent_meeting_en"), 6, approved,
         QStringLiteral("Dear parents of {{1}} ({{2}}), you are invited to a meeting on {{3}} at {{4}}, room {{5}}. {{6}}"), en},
        {QStringLiteral("tovia_student_average"), 6, approved,
         QStringLiteral("Bonjour, {{1}} ({{2}}) a obtenu une moyenne de {{3}}, rang {{4}}, pour la période {{5}}. {{6}}"), fr},
        {QStringLiteral("tovia_student_average_en"), 6, approved,
         QStringLiteral("Hello, {{1}} ({{2}}) obtained an average of {{3}}, rank {{4}}, for {{5}}. {{6}}"), en},
        {QStringLiteral("tovia_student_absent"), 3, approved,
         QStringLiteral("Bonjour, votre enfant {{1}} était absent(e) le {{2}}. {{3}}"), fr},
        {QStringLiteral("tovia_student_absent_en"), 3, approved,
         QStringLiteral("Hello, your child {{1}} was absent on {{2}}. {{3}}"), en},
        {QStringLiteral("tovia_student_come_late"), 4, approved,
         QStringLiteral("Bonjour, votre enfant {{1}} ({{2}}) est arrivé(e) en retard le {{3}}. {{4}}"), fr},
        {QStringLiteral("tovia_student_come_late_en"), 4, approved,
         QStringLiteral("Hello, your child {{1}} ({{2}}) came late on {{3}}. {{4}}"), en},
        {QStringLiteral("tovia_student_fees_not_access_to_school"), 2, approved,
         QStringLiteral("L'élève {{1}} ne peut accéder au lycée tant que ses frais ne sont pas réglés. {{2}}"), fr},
        {QStringLiteral("school_fees_deadline"), 6, approved,
         QStringLiteral("Rappel : {{1}} ({{2}}) reste devoir {{3}} FCFA au titre de {{4}} avant le {{5}}. {{6}}"), fr},
        {QStringLiteral("school_fees_deadline_en"), 6, approved,
         QStringLiteral("Reminder: {{1}} ({{2}}) still owes {{3}} FCFA for {{4}} before {{5}}. {{6}}"), en},
        {QStringLiteral("tovia_student_school_fees_payement"), 6, approved,
         QStringLiteral("Nous accusons réception de {{3}} FCFA pour {{4}} de {{1}} ({{2}}). Reste à payer : {{5}} FCFA. {{6}}"), fr},
        {QStringLiteral("tovia_student_school_fees_payement_en"), 6, approved,
         QStringLiteral("We acknowledge receipt of {{3}} FCFA for {{4}} of {{1}} ({{2}}). Balance due: {{5}} FCFA. {{6}}"), en},
        {QStringLiteral("tovia_school_holidays"), 2, QStringLiteral("PENDING"),
         QStringLiteral("Les congés débutent le {{1}}. Bonnes vacances ! {{2}}"), fr},
    };
}

QString faultKindName(FaultKind kind)
{
    // There is no default label, so compilers that check enum switches can point out a kind
    // without a name. The empty text below is reached only by a value outside the enumerators.
    switch (kind) {
    case FaultKind::Status: return QStringLiteral("status");
    case FaultKind::NonJson: return QStringLiteral("nonJson");
    case FaultKind::Truncated: return QStringLiteral("truncated");
    case FaultKind::Delay: return QStringLiteral("delay");
    case FaultKind::Drop: return QStringLiteral("drop");
    case FaultKind::Replace: return QStringLiteral("replace");
    case FaultKind::Reset: return QStringLiteral("reset");
    case FaultKind::Trickle: return QStringLiteral("trickle");
    }
    return {};
}

static std::optional<FaultKind> faultKindFromName(const QString& name)
{
    // Searches the names given by faultKindName instead of keeping a second table of texts. A new
    // kind must still be added to this list, or its name would be written by toJson and refused by
    // faultFromJson. The comparison is case-sensitive: "delay" is found, "Delay" is not.
    for (FaultKind kind : {FaultKind::Status, FaultKind::NonJson, FaultKind::Truncated, FaultKind::Delay,
                           FaultKind::Drop, FaultKind::Replace, FaultKind::Reset, FaultKind::Trickle}) {
        if (faultKindName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

// applyOptionsJson compares against the same three texts in its own chain of tests, so a renamed
// or added mode has to be changed in both places.
static QString progressionName(Progression progression)
{
    switch (progression) {
    case Progression::OnStatusRequest: return QStringLiteral("request");
    case Progression::Timed: return QStringLiteral("timed");
    case Progression::Manual: return QStringLiteral("manual");
    }
    return {};
}

static QByteArray findHeader(const HeaderList& headers, const QByteArray& name)
{
    // The first match wins when a header is repeated. A header sent with an empty value gives the
    // same result as one that is absent.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QByteArray SimRequest::header(const QByteArray& name) const
{
    return findHeader(headers, name);
}

QByteArray LoggedRequest::header(const QByteArray& name) const
{
    return findHeader(headers, name);
}

SimAnswer SimAnswer::json(int status, const QJsonValue& value)
{
    SimAnswer answer;
    answer.status = status;
    // Only arrays and objects are written as they are. Any other value, such as a text or a
    // number, turns into an empty object through toObject(), and the body becomes "{}".
    if (value.isArray())
        answer.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        answer.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return answer;
}

SimAnswer SimAnswer::error(int status, const QString& text)
{
    return json(status, QJsonObject{{QStringLiteral("error"), text}});
}

std::optional<QJsonObject> parseObjectBody(const QByteArray& body, QString* error)
{
    // `error` is written without a null test here, so the caller must pass a valid pointer; on
    // success it is left untouched. An empty body counts as a parse error.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("Corps de requête JSON invalide : %1 (position %2)")
                     .arg(parseError.errorString())
                     .arg(parseError.offset);
        return std::nullopt;
    }
    // A top-level array such as [1] parses without error, so it needs this separate refusal.
    if (!document.isObject()) {
        *error = QStringLiteral("Le corps de la requête doit être un objet JSON");
        return std::nullopt;
    }
    return document.object();
}

bool isPhoneNumber(const QString& number)
{
    // The "+" is dropped before counting: "+12345678" has 8 digits and passes, "+1234567" has 7
    // and fails. Only one sign is removed, so a second "+" fails the digit test.
    const QString digits = number.startsWith(QLatin1Char('+')) ? number.mid(1) : number;
    if (digits.size() < 8 || digits.size() > 15)
        return false;
    // Compares with '0' to '9' because QChar::isDigit() would also accept the digits of other
    // scripts.
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QString smsDateText(const QDateTime& time)
{
    // The T is quoted to be copied literally. The text carries no zone mark, so its reader has to
    // know that it is UTC.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

QString whatsappDateText(const QDateTime& time)
{
    // Depends on the time zone of the machine: an instant that smsDateText writes as 08:00:00.000
    // reads 09:00:00 here on a machine at UTC+1.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // Keeps the status line complete for codes not listed. The 431 that SimHttpServer sends for an
    // overlong head goes out as "HTTP/1.1 431 Status"; clients act on the number.
    default: return "Status";
    }
}

QJsonObject toJson(const TemplateInfo& info)
{
    // The keys are those applyOptionsJson reads from the entries of "templates", so both sides
    // have to change together.
    return {{QStringLiteral("templateName"), info.name},
            {QStringLiteral("paramCount"), info.paramCount},
            {QStringLiteral("status"), info.status},
            {QStringLiteral("body"), info.body},
            {QStringLiteral("languageCode"), info.languageCode}};
}

QJsonObject toJson(const Fault& fault)
{
    QJsonObject object{{QStringLiteral("kind"), faultKindName(fault.kind)},
                       {QStringLiteral("count"), fault.count}};
    // Zero stands for the kind's own default code, so it is left out. The same goes for the empty
    // texts below, which faultFromJson restores as empty when the member is missing.
    if (fault.status != 0)
        object.insert(QStringLiteral("status"), fault.status);
    if (!fault.error.isEmpty())
        object.insert(QStringLiteral("error"), fault.error);
    if (!fault.body.isEmpty())
        object.insert(QStringLiteral("body"), QString::fromUtf8(fault.body));
    if (fault.kind == FaultKind::Delay)
        object.insert(QStringLiteral("delayMs"), fault.delayMs);
    if (!fault.pathPrefix.isEmpty())
        object.insert(QStringLiteral("path"), fault.pathPrefix);
    if (!fault.method.isEmpty())
        object.insert(QStringLiteral("method"), fault.method);
    return object;
}

static QJsonObject headersToJson(const HeaderList& headers)
{
    QJsonObject object;
    for (const auto& [key, value] : headers) {
        const QString name = QString::fromLatin1(key);
        const QString text = QString::fromUtf8(value);
        // A JSON object holds a name once, so repeated headers are joined in the order received:
        // "a" and "b" become "a, b". Names are compared exactly here, unlike in findHeader, so
        // "X-Id" and "x-id" stay two members.
        object.insert(name, object.contains(name) ? object.value(name).toString() + QStringLiteral(", ") + text : text);
    }
    return object;
}

QJsonObject toJson(const LoggedRequest& entry)
{
    // The body is decoded as UTF-8, so bytes that are not valid UTF-8 show up as replacement
    // characters and the original cannot be recovered from this JSON.
    return {{QStringLiteral("time"), entry.time.toString(Qt::ISODateWithMs)},
            {QStringLiteral("method"), entry.method},
            {QStringLiteral("target"), entry.target},
            {QStringLiteral("path"), entry.path},
            {QStringLiteral("query"), entry.query},
            {QStringLiteral("headers"), headersToJson(entry.headers)},
            {QStringLiteral("body"), QString::fromUtf8(entry.body)},
            {QStringLiteral("status"), entry.status},
            {QStringLiteral("fault"), entry.fault}};
}

QJsonObject toJson(const SimOptions& options)
{
    QJsonArray templates;
    for (const TemplateInfo& info : options.templates)
        templates.append(toJson(info));
    // Each key is one that applyOptionsJson also reads. The casts to qint64 pick one QJsonValue
    // constructor; an unsigned 32-bit value would fit several equally well and not compile.
    return {{QStringLiteral("smsUser"), options.smsUser},
            {QStringLiteral("smsPassword"), options.smsPassword},
            {QStringLiteral("whatsappToken"), options.whatsappToken},
            {QStringLiteral("endAccountRef"), options.endAccountRef},
            {QStringLiteral("errorShare"), options.errorShare},
            {QStringLiteral("seed"), static_cast<qint64>(options.seed)},
            {QStringLiteral("progression"), progressionName(options.progression)},
            {QStringLiteral("progressAfterMs"), static_cast<qint64>(options.progressAfter.count())},
            {QStringLiteral("failingRecipients"), QJsonArray::fromStringList(options.failingRecipients)},
            {QStringLiteral("whatsappOwnBulkIds"), options.whatsappOwnBulkIds},
            {QStringLiteral("templates"), templates}};
}

namespace {

// Member readers that refuse a member of the wrong type.
class Reader {
public:
    // Keeps a reference to the object, not a copy, so the object must outlive the reader. `error`
    // may be null, in which case only ok() tells of a failure.
    Reader(const QJsonObject& object, QString* error) : m_object(object), m_error(error) {}

    bool ok() const { return m_ok; }

    void text(const char* key, QString& target)
    {
        // An absent member leaves the target as it was, which is how defaults and current settings
        // survive. An explicit null is not undefined, so it is refused as a wrong type.
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return;
        if (!value.isString())
            return fail(key, "un texte");
        target = value.toString();
    }

    void integer(const char* key, qint64& target, qint64 minimum)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return;
        const double number = value.toDouble();
        if (!value.isDouble() || std::floor(number) != number || number < static_cast<double>(minimum))
            return fail(key, "un entier");
        target = static_cast<qint64>(number);
    }

    void boolean(const char* key, bool& target)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return;
        if (!value.isBool())
            return fail(key, "un booléen");
        target = value.toBool();
    }

    void fail(const char* key, const char* expected)
    {
        // Only the first failure sets the message; later ones keep m_ok false without replacing
        // it. Callers can therefore go on reading after a failure and test ok() once at the end.
        if (m_ok && m_error)
            *m_error = QStringLiteral("Le membre \"%1\" doit être %2").arg(QLatin1String(key), QLatin1String(expected));
        m_ok = false;
    }

private:
    const QJsonObject& m_object;
    QString* m_error;
    bool m_ok = true;
};

} // namespace

std::optional<Fault> faultFromJson(const QJsonObject& object, QString* error)
{
    Fault fault;
    // A missing or non-text "kind" reads as an empty string, which matches no name and is refused
    // like an unknown one.
    const auto kind = faultKindFromName(object.value(QStringLiteral("kind")).toString());
    if (!kind) {
        if (error)
            *error = QStringLiteral("Le membre \"kind\" doit valoir status, nonJson, truncated, delay ou drop");
        return std::nullopt;
    }
    fault.kind = *kind;
    Reader reader(object, error);
    // integer() writes qint64 and text() writes QString, so members of other types pass through
    // these locals. Their initial values apply when the member is absent: one use, default status,
    // no delay.
    qint64 count = 1, status = 0, delay = 0;
    QString body;
    reader.integer("count", count, -1);
    reader.integer("status", status, 0);
    reader.integer("delayMs", delay, 0);
    reader.text("error", fault.error);
    reader.text("body", body);
    reader.text("path", fault.pathPrefix);
    reader.text("method", fault.method);
    // The minimum of -1 above lets 0 through, yet a fault that applies to zero requests makes no
    // sense, so it is refused here. That leaves -1 and the positive counts.
    if (reader.ok() && count == 0)
        reader.fail("count", "un entier non nul (-1 = jusqu'à effacement)");
    // Zero means that no code was chosen and stays allowed; otherwise 99 and 600 are refused, 100
    // and 599 accepted.
    if (reader.ok() && status != 0 && (status < 100 || status > 599))
        reader.fail("status", "un code HTTP");
    if (reader.ok() && fault.kind == FaultKind::Delay && delay <= 0)
        reader.fail("delayMs", "un nombre de millisecondes positif");
    if (!reader.ok())
        return std::nullopt;
    fault.count = static_cast<int>(count);
    fault.status = static_cast<int>(status);
    fault.delayMs = static_cast<int>(delay);
    fault.body = body.toUtf8();
    // Request methods are stored in upper case, so "post" has to become "POST" to be comparable
    // with them.
    fault.method = fault.method.toUpper();
    return fault;
}

bool applyOptionsJson(SimOptions& options, const QJsonObject& object, QString* error)
{
    // All changes go to a copy that replaces `options` only at the end. With {"seed": 5,
    // "errorShare": 2} the seed is read into the copy, the share is refused, and the caller's seed
    // stays as it was. Unknown members are ignored, including the balances.
    SimOptions updated = options;
    Reader reader(object, error);
    reader.text("smsUser", updated.smsUser);
    reader.text("smsPassword", updated.smsPassword);
    reader.text("whatsappToken", updated.whatsappToken);
    reader.text("endAccountRef", updated.endAccountRef);
    reader.boolean("whatsappOwnBulkIds", updated.whatsappOwnBulkIds);

    // Start from the current values, so an absent member writes the same number back below.
    qint64 seed = updated.seed, progressAfter = updated.progressAfter.count();
    reader.integer("seed", seed, 0);
    reader.integer("progressAfterMs", progressAfter, 1);
    updated.seed = static_cast<quint32>(seed);
    updated.progressAfter = std::chrono::milliseconds(progressAfter);

    const QJsonValue share = object.value(QStringLiteral("errorShare"));
    if (!share.isUndefined()) {
        // Both ends are allowed: 0 lets no message fail by share, 1 makes all of them fail.
        if (!share.isDouble() || share.toDouble() < 0.0 || share.toDouble() > 1.0)
            reader.fail("errorShare", "un nombre entre 0 et 1");
        else
            updated.errorShare = share.toDouble();
    }

    const QJsonValue progression = object.value(QStringLiteral("progression"));
    if (!progression.isUndefined()) {
        // A value that is not a text gives an empty name here and ends in the refusal below.
        const QString name = progression.toString();
        if (name == QLatin1String("request"))
            updated.progression = Progression::OnStatusRequest;
        else if (name == QLatin1String("timed"))
            updated.progression = Progression::Timed;
        else if (name == QLatin1String("manual"))
            updated.progression = Progression::Manual;
        else
            reader.fail("progression", "request, timed ou manual");
    }

    const QJsonValue failing = object.value(QStringLiteral("failingRecipients"));
    if (!failing.isUndefined()) {
        QStringList numbers;
        bool valid = failing.isArray();
        // For a value that is not an array, toArray() is empty and the loop does not run, but
        // `valid` is already false. One element that is not a text refuses the whole list, while
        // an empty array clears it.
        for (const QJsonValue& number : failing.toArray()) {
            valid = valid && number.isString();
            numbers.append(number.toString());
        }
        if (valid)
            updated.failingRecipients = numbers;
        else
            reader.fail("failingRecipients", "un tableau de textes");
    }

    const QJsonValue templates = object.value(QStringLiteral("templates"));
    if (!templates.isUndefined()) {
        // The given array replaces the whole template list; nothing is merged with the current
        // entries.
        QList<TemplateInfo> infos;
        bool valid = templates.isArray();
        for (const QJsonValue& item : templates.toArray()) {
            const QJsonObject entry = item.toObject();
            const QJsonValue count = entry.value(QStringLiteral("paramCount"));
            // Only the name and an integral count are required. The status, body and language code
            // become empty texts when absent or of another type.
            valid = valid && item.isObject() && entry.value(QStringLiteral("templateName")).isString()
                && count.isDouble() && std::floor(count.toDouble()) == count.toDouble();
            infos.append({entry.value(QStringLiteral("templateName")).toString(), count.toInt(),
                          entry.value(QStringLiteral("status")).toString(), entry.value(QStringLiteral("body")).toString(),
                          entry.value(QStringLiteral("languageCode")).toString()});
        }
        if (valid)
            updated.templates = infos;
        else
            reader.fail("templates", "un tableau d'objets avec \"templateName\" et un \"paramCount\" entier");
    }

    // Reached even after a failure, since each member is examined first; the message is that of
    // the first one refused.
    if (!reader.ok())
        return false;
    options = updated;
    return true;
}

} // namespace gatewaysim
