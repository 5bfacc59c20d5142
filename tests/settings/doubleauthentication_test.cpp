// The two-password confirmation dialog against a year database of the private server.

#include "settings/DoubleAuthenticationU.h"
#include "data/maindatamodule.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace parlo;

// Runs the dialog once per case on a fresh form, with the first user fixed as caissier and the
// second set by the case. Execute() blocks while the dialog is open, so a timer queued beforehand
// types the passwords and clicks.
TEST(DoubleAuthentication, BothDesignatedUsersMustConfirm)
{
    test::Installation inst(QStringLiteral("i3double"));
    const QString year = inst.addYear(QStringLiteral("a"), true);
    test::runSql(YearDatabaseName(year),
                 QStringLiteral("INSERT INTO utilisateur (login, pass, etat, nom) VALUES "
                                "('caissier', sha1('p1'), '1', 'U1'), ('censeur', sha1('p2'), '1', 'U2'),"
                                "('ancien', sha1('p3'), '0', 'U3');"
                                "UPDATE parametres SET valeur_text = 'caissier' WHERE nom = 'CURSA_CANCEL_PAYEMENT_USER1';"));
    TMainDataModule dm;
    inst.connect(dm, year);
    test::ScopedDialogs dialogs;

    const QString required = QStringLiteral("Les deux mots de passe sont obligatoire");
    struct Case {
        const char* name;
        const char* user2;
        const char* password1;
        const char* password2;
        bool close; // "Fermer" instead of "Valider"
        bool authenticated;
        QString dialog;
    };
    // A missing or blank password gives a message and leaves the dialog open, whereas a wrong one
    // closes it without a word. Swapped passwords fail although both exist, so each must belong to
    // its own user; ancien fails with the right password because its etat is 0.
    const Case cases[] = {
        {"first empty", "censeur", "", "p2", false, false, required},
        {"second blank", "censeur", "p1", "   ", false, false, required},
        {"first user's password twice", "censeur", "p1", "p1", false, false, QString()},
        {"passwords swapped", "censeur", "p2", "p1", false, false, QString()},
        {"both right", "censeur", "p1", "p2", false, true, QString()},
        {"both right, closed", "censeur", "p1", "p2", true, false, QString()},
        {"second account disabled", "ancien", "p1", "p3", false, false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::runSql(YearDatabaseName(year),
                     QStringLiteral("UPDATE parametres SET valeur_text = '%1' WHERE nom = 'CURSA_CANCEL_PAYEMENT_USER2';")
                         .arg(QLatin1String(c.user2)));
        dialogs->clear();
        TFormDoubleAuthentication form(year);
        // Leftover texts and a true result are planted so that the check in the timer proves that
        // opening the dialog clears them.
        form.EditPassUser1->setText(QStringLiteral("reste"));
        form.EditPassUser2->setText(QStringLiteral("reste"));
        form.authenticated = true;

        bool clearedOnOpening = false;
        bool stayedOpen = false;
        // Queued before Execute(), this runs in the dialog's own event loop, once it is open.
        QTimer::singleShot(0, &form, [&] {
            clearedOnOpening = form.EditPassUser1->text().isEmpty() && form.EditPassUser2->text().isEmpty()
                && !form.authenticated;
            form.findChild<QLineEdit*>(QStringLiteral("EditPassUser1"))->setText(QLatin1String(c.password1));
            form.findChild<QLineEdit*>(QStringLiteral("EditPassUser2"))->setText(QLatin1String(c.password2));
            form.findChild<QPushButton*>(c.close ? QStringLiteral("BitBtnFermer") : QStringLiteral("BitBtnValider"))
                ->click();
            // Read before the extra click on Fermer, which is there only to end Execute() after a
            // refusal; otherwise the test would wait forever.
            stayedOpen = form.isVisible();
            if (stayedOpen)
                form.BitBtnFermer->click();
        });
        const bool result = form.Execute();

        EXPECT_TRUE(clearedOnOpening);
        EXPECT_EQ(result, c.authenticated);
        EXPECT_EQ(form.authenticated, c.authenticated);
        // A message is expected exactly when the dialog stays open.
        EXPECT_EQ(stayedOpen, !c.dialog.isEmpty());
        EXPECT_EQ(dialogs->texts(), c.dialog.isEmpty() ? QStringList() : QStringList{c.dialog});
    }
}
