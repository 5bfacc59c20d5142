// Claims on the bulks being sent, as two workstations of one school make them on the
// private server: their time against the server's clock in UTC, the renewal that precedes
// each post, and their release after the link with the server was lost.

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sendclaim.h"
#include "data/sqlquery.h"
#include "data/statementcounter.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace parlo;

namespace {

class SendClaimsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("claims"));
        year = inst->addYear(QStringLiteral("a"), true);
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }
    void SetUp() override
    {
        dm = std::make_unique<TMainDataModule>();
        inst->connect(*dm, year);
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM send_claim;"));
    }
    void TearDown() override { dm.reset(); }

    QString scalar(const QString& sql)
    {
        SqlQuery q(dm->YearSQLConnection(), sql);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }
    void sql(const QString& statement) { ExecSql(dm->YearSQLConnection(), statement); }

    static inline test::Installation* inst = nullptr;
    static inline QString year;
    std::unique_ptr<TMainDataModule> dm;
};

// The server's offset from UTC changes (summer time, a new time zone of the server or of
// the session) while a workstation holds a claim: the claim stays as fresh as it is, and
// one really left for longer than a claim lasts is taken over however far the offset
// moved the other way.
TEST_F(SendClaimsTest, AChangeOfTheServersOffsetFromUtcNeitherAgesNorRejuvenatesAClaim)
{
    sql(QStringLiteral("SET time_zone = '+01:00'"));
    SendClaims first(SendClaims::Channel::Sms);
    ASSERT_EQ(first.claimAll({QStringLiteral("B1")}), QStringList{QStringLiteral("B1")});

    // Two hours later on the local clock, a few seconds later in fact.
    sql(QStringLiteral("SET time_zone = '+03:00'"));
    SendClaims second(SendClaims::Channel::Sms);
    EXPECT_TRUE(second.claimAll({QStringLiteral("B1")}).isEmpty());
    EXPECT_FALSE(second.claim(QStringLiteral("B1")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT token FROM send_claim")), first.token());
    EXPECT_TRUE(first.confirm(QStringLiteral("B1")));

    // Left eleven minutes ago by a workstation that stopped, read with the local clock
    // five hours behind: it may be taken over.
    sql(QStringLiteral("UPDATE send_claim SET claimed_utc = UTC_TIMESTAMP() - INTERVAL 11 MINUTE"));
    sql(QStringLiteral("SET time_zone = '-04:00'"));
    EXPECT_EQ(second.claimAll({QStringLiteral("B1")}), QStringList{QStringLiteral("B1")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT token FROM send_claim")), second.token());
    EXPECT_FALSE(first.confirm(QStringLiteral("B1")));
}

// Before each post the claim is renewed by a statement whose answer says whether it is
// still ours, whatever time this computer believes has passed (a computer suspended, a
// virtual machine paused: its clock stopped while the claims aged on the server). The
// renewal may be the one of all claims just before the first post, or one carried by
// another statement; either stands for one post only.
TEST_F(SendClaimsTest, EveryPostIsPrecededByARenewalThatSaysTheClaimIsStillOurs)
{
    SendClaims claims(SendClaims::Channel::Sms);
    const QStringList bulks{QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")};
    ASSERT_EQ(claims.claimAll(bulks), bulks);
    const auto takeOver = [&](const QString& bulk) {
        ExecSql(dm->YearSQLConnection(), QStringLiteral("UPDATE send_claim SET token = 'autre-poste' WHERE bulk_id = :b"),
                {{QStringLiteral(":b"), bulk}});
    };

    // Taken over at once, before any renewal: the renewal of all finds it out.
    takeOver(QStringLiteral("B3"));
    EXPECT_FALSE(claims.renewAll(QStringLiteral("B1")));
    EXPECT_TRUE(claims.confirm(QStringLiteral("B1")));
    EXPECT_FALSE(claims.confirm(QStringLiteral("B3")));

    // The renewal of all stands for the post that follows it.
    ASSERT_TRUE(claims.renewAll(QStringLiteral("B1")));
    quint64 before = ExecutedStatements();
    EXPECT_TRUE(claims.confirm(QStringLiteral("B1")));
    EXPECT_EQ(ExecutedStatements() - before, 0u);
    // Spent: the next post of the same bulk asks again, and a claim taken over meanwhile
    // is found out, with no time having passed on any clock.
    takeOver(QStringLiteral("B1"));
    before = ExecutedStatements();
    EXPECT_FALSE(claims.confirm(QStringLiteral("B1")));
    EXPECT_EQ(ExecutedStatements() - before, 1u);
    EXPECT_FALSE(claims.held().contains(QStringLiteral("B1")));

    // A renewal carried by another statement (here one that changes nothing of its own
    // table): its answer tells whether the claim was still ours.
    const auto carry = [&](const QString& bulk) {
        const SendClaims::CarriedRenewal r = claims.carriedRenewal(bulk, QStringLiteral("c"));
        SqlQuery q(dm->YearSQLConnection(),
                   QStringLiteral("UPDATE parametres p") + r.join + QStringLiteral(" SET p.description = p.description, ")
                       + r.assignments + QStringLiteral(" WHERE p.nom = ?"));
        for (const QVariant& value : r.binds)
            q.addBind(value);
        q.addBind(QStringLiteral("PARLO_SMS_TTL"));
        q.exec();
        claims.noteCarriedRenewal(bulk, q.lastInsertId());
    };
    const QString renewals = QStringLiteral("SELECT renewals FROM send_claim WHERE bulk_id = 'B2'");
    const int renewedBefore = scalar(renewals).toInt();
    carry(QStringLiteral("B2"));
    EXPECT_EQ(scalar(renewals).toInt(), renewedBefore + 1);
    before = ExecutedStatements();
    EXPECT_TRUE(claims.confirm(QStringLiteral("B2")));
    EXPECT_EQ(ExecutedStatements() - before, 0u);

    takeOver(QStringLiteral("B2"));
    carry(QStringLiteral("B2"));
    before = ExecutedStatements();
    EXPECT_FALSE(claims.confirm(QStringLiteral("B2")));
    EXPECT_EQ(ExecutedStatements() - before, 1u);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(token ORDER BY bulk_id) FROM send_claim")),
              QStringLiteral("autre-poste,autre-poste,autre-poste"));
}

// The link with the server lost while claims are held, and nobody knows it yet (the
// connection killed while the gateway was being asked): giving the claims up finds it
// out and gives them up on the connection opened again, whether the send ends normally
// or by an error.
TEST_F(SendClaimsTest, ClaimsAreGivenUpAfterALinkLostUnnoticed)
{
    const auto killOwnLink = [&] {
        const QString connection = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
        test::runSql(QString(), QStringLiteral("KILL CONNECTION %1;").arg(connection.toLongLong()));
    };
    {
        SendClaims claims(SendClaims::Channel::Sms);
        ASSERT_EQ(claims.claimAll({QStringLiteral("B1"), QStringLiteral("B2")}).size(), 2);
        killOwnLink();
        EXPECT_NO_THROW(claims.releaseAll());
        EXPECT_TRUE(claims.held().isEmpty());
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
    {
        SendClaims claims(SendClaims::Channel::WhatsApp);
        ASSERT_EQ(claims.claimAll({QStringLiteral("WA1")}).size(), 1);
        killOwnLink();
        // The send ends by an error: the claims go with the object.
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
}

// One statement claims what a query selects and reads what the caller needs of the bulks
// it now holds: a free bulk and a stale claim are taken, a live claim of another
// workstation is left to it and nothing is read of it; the group of posts that follows is
// confirmed by one renewal, which finds out a claim taken over meanwhile.
TEST_F(SendClaimsTest, AClaimOfWhatAQuerySelectsReadsTheBulksHeldInTheSameStatement)
{
    sql(QStringLiteral("INSERT INTO send_claim (channel, bulk_id, token, claimed_utc) VALUES "
                       "('sms', 'B2', 'autre-poste', UTC_TIMESTAMP()), "
                       "('sms', 'B3', 'poste-arrete', UTC_TIMESTAMP() - INTERVAL 11 MINUTE)"));
    SendClaims claims(SendClaims::Channel::Sms);
    const QString selected = QStringLiteral("SELECT ? AS bulk_id UNION ALL SELECT ? UNION ALL SELECT ? UNION ALL SELECT ?");
    quint64 before = ExecutedStatements();
    const QList<SendClaims::ClaimedBulk> held =
        claims.claimSelected(selected, {QStringLiteral("B3"), QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B1")},
                             QStringLiteral("CONCAT('lu ', send_claim.bulk_id)"));
    EXPECT_EQ(ExecutedStatements() - before, 1u);
    QStringList got;
    for (const SendClaims::ClaimedBulk& c : held)
        got.append(c.bulk + QLatin1Char('=') + c.read.toString());
    EXPECT_EQ(got, (QStringList{QStringLiteral("B1=lu B1"), QStringLiteral("B3=lu B3")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(bulk_id, ':', token = '%1') ORDER BY bulk_id) FROM send_claim")
                         .arg(claims.token())),
              QStringLiteral("B1:1,B2:0,B3:1"));
    EXPECT_EQ(claims.held(), (QStringList{QStringLiteral("B1"), QStringLiteral("B3")}));

    before = ExecutedStatements();
    EXPECT_EQ(claims.confirmAll({QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")}),
              (QStringList{QStringLiteral("B1"), QStringLiteral("B3")}));
    EXPECT_EQ(ExecutedStatements() - before, 1u);
    sql(QStringLiteral("UPDATE send_claim SET token = 'autre-poste' WHERE bulk_id = 'B3'"));
    EXPECT_EQ(claims.confirmAll({QStringLiteral("B1"), QStringLiteral("B3")}), QStringList{QStringLiteral("B1")});
    EXPECT_EQ(claims.held(), QStringList{QStringLiteral("B1")});
}

// A bulk in progress is taken by one poll at a time and not again before the delay, by
// any poll; a poll that gives its bulks back leaves them free at once.
TEST_F(SendClaimsTest, APollTakesABulkOnlyWhenNoPollTookItDuringTheDelay)
{
    sql(QStringLiteral("DELETE FROM poll_claim"));
    const QString selected = QStringLiteral("SELECT ? AS bulk_id UNION ALL SELECT ?");
    const QVariantList bulks{QStringLiteral("B1"), QStringLiteral("B2")};
    const QString read = QStringLiteral("CONCAT('lu ', poll_claim.bulk_id)");
    const auto names = [](const QList<SendClaims::ClaimedBulk>& taken) {
        QStringList n;
        for (const SendClaims::ClaimedBulk& c : taken)
            n.append(c.bulk + QLatin1Char('=') + c.read.toString());
        return n;
    };
    PollClaims first(SendClaims::Channel::Sms);
    PollClaims second(SendClaims::Channel::Sms);
    EXPECT_EQ(names(first.takeDue(selected, bulks, 60, read)), (QStringList{QStringLiteral("B1=lu B1"), QStringLiteral("B2=lu B2")}));
    EXPECT_TRUE(second.takeDue(selected, bulks, 60, read).isEmpty());
    // The other channel's follow-up is its own.
    PollClaims whatsApp(SendClaims::Channel::WhatsApp);
    EXPECT_EQ(whatsApp.takeDue(selected, bulks, 60, read).size(), 2);

    sql(QStringLiteral("UPDATE poll_claim SET polled_utc = UTC_TIMESTAMP() - INTERVAL 61 SECOND WHERE bulk_id = 'B2' "
                       "AND channel = 'sms'"));
    EXPECT_EQ(names(second.takeDue(selected, bulks, 60, read)), QStringList{QStringLiteral("B2=lu B2")});
    EXPECT_TRUE(first.takeDue(selected, bulks, 60, read).isEmpty());

    second.giveBack();
    EXPECT_EQ(names(first.takeDue(selected, bulks, 60, read)), QStringList{QStringLiteral("B2=lu B2")});
    // Without a delay, every poll takes every bulk.
    EXPECT_EQ(second.takeDue(selected, bulks, 0, read).size(), 2);
}

} // namespace
