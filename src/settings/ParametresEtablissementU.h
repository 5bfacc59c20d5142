#pragma once
// The establishment's identity (names, mottos, head, addresses, codes, pupils' ages, logo
// and head's signature): shown, checked and written back to table configuration.

#include "data/ConfigurationEtablissement.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace parlo {

struct SessionState;

class TParametresEtablissementF : public QDialog {
    Q_OBJECT
public:
    // Annee: the year shown; AnneeActive: whether it is the active year (else the logo
    // and the save are locked); LogoConnexion: the logo loaded at login.
    TParametresEtablissementF(const QString& Annee, bool AnneeActive, const QImage& LogoConnexion,
                              QWidget* parent = nullptr);

    QLineEdit* EditNomEtablissementFrancais = nullptr;
    QLineEdit* EditNomEtablissementAnglais = nullptr;
    QLineEdit* EditDeviseFrancias = nullptr;
    QLineEdit* EditDeviseAnglais = nullptr;
    QComboBox* ComboBoxCiviliteResponsableEtablissement = nullptr;
    QLineEdit* EditResponsableEtablissement = nullptr;
    QComboBox* ComboBoxPrefixeQualiteResponsableEtablissement = nullptr;
    QComboBox* ComboBoxQualiteResponsableEtablissement = nullptr;
    QLineEdit* EditBoitePostale = nullptr;
    QLineEdit* EditTelephone = nullptr;
    QLineEdit* EditFax = nullptr;
    QLineEdit* EditAdresse = nullptr;
    QLineEdit* EditLocalisation = nullptr;
    QLineEdit* EditVille = nullptr;
    QComboBox* ComboBoxPrefixeRegion = nullptr;
    QLineEdit* EditRegionFr = nullptr;
    QLineEdit* EditRegionEn = nullptr;
    QComboBox* ComboBoxPrefixeDepartement = nullptr;
    QLineEdit* EditDepartementFr = nullptr;
    QLineEdit* EditDepartementEn = nullptr;
    QLineEdit* EditCodeEtablissement = nullptr;
    QLineEdit* EditCodeCentre = nullptr;
    QLineEdit* JvValidateEditAgeMin = nullptr;
    QLineEdit* JvValidateEditAgeMax = nullptr;
    QLineEdit* EditSession = nullptr; // "Année scolaire (aaaa/aaaa):"
    QLabel* ImageLogo = nullptr;
    QLabel* ImageSignature = nullptr;
    QPushButton* BitBtnChargerLogo = nullptr;       // "Charger le logo"
    QPushButton* BitBtnSupprimerLogo = nullptr;     // "Supprimer le logo"
    QPushButton* BitBtnChargerSignature = nullptr;  // "Charger la signature"
    QPushButton* BitBtnSupprimerSignature = nullptr; // "Supprimer la signature"
    QPushButton* BitBtnEnregistrer = nullptr;       // "Enregistrer"
    QPushButton* BitBtnFermer = nullptr;            // "Fermer"

    QString Annee;
    bool AnneeActive = false;

    // Asks for a picture file; empty when none is chosen (the open-picture dialog by default).
    std::function<QString()> ChoisirFichier;

    // Reads the establishment's row and fills the controls; raises on a database error.
    void Remplir();
    // The session text is a valid year pair.
    bool CheckSession() const;

    QImage Logo() const { return m_logo; }
    QImage Signature() const { return m_signature; }

    void BitBtnChargerLogoClick();
    void BitBtnSupprimerLogoClick();
    void BitBtnChargerSignatureClick();
    void BitBtnSupprimerSignatureClick();
    void BitBtnEnregistrerClick();
    void BitBtnFermerClick();

    // The picture that stands for an absent logo or signature, shipped with the program.
    static QImage BlankPicture();

protected:
    void done(int result) override;

private:
    void AfficherLogo(const QImage& image);
    void AfficherSignature(const QImage& image);
    // Loads a chosen file into picture; a refused file shows fallback instead.
    bool ChargerImage(const QString& path, QImage& picture, bool warnSize);

    QImage m_logoConnexion;
    QImage m_logo;
    QImage m_signature;
    TConfigurationEtablissement m_configuration;
};

// "Paramètres globaux de l'établissement": the establishment settings of the selected
// year, shown modally. Logo: the logo loaded at login (null when there is none).
void OpenParametresEtablissement(const SessionState& session, const QString& ApplicationTitle, const QImage& Logo,
                                 QWidget* Parent);

} // namespace parlo
