#pragma once
// Changes a picture parameter (type code IM): a bitmap file of at most 512 Ko, or no
// picture.

#include "settings/ModifValeurParametre.h"

#include <QImage>
#include <functional>

class QLabel;
class QPushButton;

namespace parlo {

class TFormModifValeurParametreImage : public TFormModifValeurParametre {
    Q_OBJECT
public:
    TFormModifValeurParametreImage(const QString& Annee, const QString& Login, std::unique_ptr<TParametre> parametre,
                                   QWidget* parent = nullptr);

    QLabel* ImageParam = nullptr;                  // 120 x 120
    QPushButton* BitBtnChargerPhoto = nullptr;     // "&Charger la photo"
    QPushButton* BitBtnSupprimerPhoto = nullptr;   // "&Supprimer la photo"
    // True while the picture shown was loaded from the store or from an accepted file.
    bool PhotoValide = true;

    // Asks for the picture file; empty when none is chosen (the open-picture dialog by
    // default).
    std::function<QString()> ChoisirFichier;

    QImage Image() const { return m_image; }

    void BitBtnChargerPhotoClick();
    void BitBtnSupprimerPhotoClick();
    void BitBtnEnregistrerClick() override;

private:
    void Afficher(const QImage& image);
    QImage m_image;
};

// The open-picture dialog of the program's screens: a bitmap file, or empty.
QString ChoisirFichierImage(QWidget* parent);

} // namespace parlo
