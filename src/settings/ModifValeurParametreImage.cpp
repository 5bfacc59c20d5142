/*
 * Edits a picture parameter: the picture comes from the store or from a chosen file, is shown
 * reduced in a label and is kept at full size in m_image for the save. Afficher() sets the label
 * and m_image together, so what is seen and what is saved stay in step. PhotoValide goes with them
 * and decides whether saving asks for a confirmation first.
 */
#include "settings/ModifValeurParametreImage.h"

#include "data/ParametresAdmin.h"
#include "data/sharedroutines.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlo {

QString ChoisirFichierImage(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, TFormModifValeurParametreImage::tr("Ouvrir une image"), QString(),
                                        TFormModifValeurParametreImage::tr("Images (*.bmp *.png *.jpg *.jpeg);;Tous les fichiers (*)"));
}

TFormModifValeurParametreImage::TFormModifValeurParametreImage(const QString& annee, const QString& login,
                                                               std::unique_ptr<TParametre> parametre, QWidget* parent)
    : TFormModifValeurParametre(annee, login, std::move(parametre), parent)
    , ChoisirFichier([this] { return ChoisirFichierImage(this); })
{
    setObjectName(QStringLiteral("FormModifValeurParametreImage"));
    ImageParam = new QLabel(this);
    ImageParam->setObjectName(QStringLiteral("ImageParam"));
    // The size is set before the first call of Afficher(), which scales the picture to the label's
    // current size.
    ImageParam->setFixedSize(120, 120);
    ImageParam->setFrameShape(QFrame::Box);
    ImageParam->setAlignment(Qt::AlignCenter);
    BitBtnChargerPhoto = new QPushButton(tr("&Charger la photo"), this);
    BitBtnChargerPhoto->setObjectName(QStringLiteral("BitBtnChargerPhoto"));
    BitBtnChargerPhoto->setAutoDefault(false);
    BitBtnSupprimerPhoto = new QPushButton(tr("&Supprimer la photo"), this);
    BitBtnSupprimerPhoto->setObjectName(QStringLiteral("BitBtnSupprimerPhoto"));
    BitBtnSupprimerPhoto->setAutoDefault(false);

    auto* photoButtons = new QVBoxLayout;
    photoButtons->addWidget(BitBtnChargerPhoto);
    photoButtons->addWidget(BitBtnSupprimerPhoto);
    photoButtons->addStretch();
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(tr("Image:"), this);
    row->addWidget(caption, 0, Qt::AlignTop);
    row->addWidget(ImageParam);
    row->addLayout(photoButtons);
    row->addStretch();
    Contenu()->addLayout(row);

    connect(BitBtnChargerPhoto, &QPushButton::clicked, this, &TFormModifValeurParametreImage::BitBtnChargerPhotoClick);
    connect(BitBtnSupprimerPhoto, &QPushButton::clicked, this,
            &TFormModifValeurParametreImage::BitBtnSupprimerPhotoClick);

    Afficher(Parametre().GetValeurBlob());
    // Set even when the store held no picture, so saving an untouched dialog asks nothing.
    PhotoValide = true;
}

void TFormModifValeurParametreImage::Afficher(const QImage& image)
{
    // The unscaled picture is kept for saving; the label gets a reduced or enlarged copy. A
    // picture of 240 x 120 is shown as 120 x 60 in the 120 x 120 label.
    m_image = image;
    if (image.isNull())
        ImageParam->clear();
    else
        ImageParam->setPixmap(QPixmap::fromImage(image).scaled(ImageParam->size(), Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation));
}

void TFormModifValeurParametreImage::BitBtnChargerPhotoClick()
{
    // An unset ChoisirFichier counts as no file chosen, and a cancelled choice leaves the picture
    // and PhotoValide as they were.
    const QString path = ChoisirFichier ? ChoisirFichier() : QString();
    if (path.isEmpty())
        return;
    // Lowered before the file is checked, so each refusal below leaves it false; it is raised
    // again at the end, once the picture is accepted.
    PhotoValide = false;
    const TImageFichierStatus status = CheckImageFile(path);
    QImage image;
    if (status == TImageFichierStatus::Ok)
        image = LoadImageFile(path);
    // A file can pass the check and still fail to load; the null image is then reported as a wrong
    // format.
    if (status == TImageFichierStatus::FormatIncorrect || (status == TImageFichierStatus::Ok && image.isNull())) {
        Afficher(QImage());
        PlayFailureSound();
        platform::dialogs().warning(
            tr("Format de l'image incorrect.\r\nVeuillez entrer une image ayant l'extension .bmp")
            + QStringLiteral("\r\n") + QCoreApplication::translate("ParametresAdmin", kAutresFormatsImage));
        return;
    }
    if (status == TImageFichierStatus::TropGrande) {
        Afficher(QImage());
        PlayFailureSound();
        platform::dialogs().warning(tr("La taille de l'image ne doit pas dépasser 512 Ko."));
        return;
    }
    Afficher(image);
    PhotoValide = true;
}

void TFormModifValeurParametreImage::BitBtnSupprimerPhotoClick()
{
    if (platform::dialogs().question(tr("Confirmez-vous la suppression de la photo?"),
                                     platform::QuestionButtons::OkCancel, platform::QuestionDefault::Negative)
        != platform::DialogButton::Ok)
        return;
    // Clears the picture on screen and in m_image; the store changes when the user saves.
    Afficher(QImage());
    PhotoValide = false;
    PlayFailureSound();
}

void TFormModifValeurParametreImage::BitBtnEnregistrerClick()
{
    // Reached with PhotoValide false after a deletion or a refused file. Declining keeps the
    // dialog open; confirming saves the null image, which means no picture.
    if (!PhotoValide
        && platform::dialogs().question(tr("Aucune photo sélectionnée, voulez-vous quand même enregistrer?"),
                                        platform::QuestionButtons::OkCancel)
            != platform::DialogButton::Ok)
        return;
    Parametre().SetValeurBlob(m_image);
    Enregistrer();
}

} // namespace parlo
