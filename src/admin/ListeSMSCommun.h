#pragma once
// What the two SMS lists share: the grid's model, and the screen itself with its search,
// state and period filters, title sorting, count label and the buttons "Nouveau",
// "Supprimer", "Details", "Tout Supprimer" and "Fermer". Each list adds its own filters,
// builds its own query and words its own confirmation.

#include "data/sqlquery.h"
#include "sms/ListeMessageQuery.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QList>
#include <QSqlRecord>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace parlo {

// The rows of a list query, shown through a fixed set of columns (field and title). The
// query's result stays with the model and its rows become records as the grid asks for
// them (blocks of FetchBlock, through canFetchMore/fetchMore), so a list of a year's
// messages opens as fast as a short one.
class TSmsListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString Field;
        QString Title;
    };
    static constexpr int FetchBlock = 256;

    explicit TSmsListModel(QList<Column> columns, QObject* parent = nullptr);
    ~TSmsListModel() override;

    // Runs the query and shows its first block of rows.
    void Load(const TSmsListQuery& query);

    const QList<Column>& Columns() const { return m_columns; }
    // Every row of the query, fetched or not yet.
    int TotalCount() const { return m_total; }
    // The row's record, fetching the rows up to it when the grid has not shown them yet
    // (an empty record for a row the query does not have).
    const QSqlRecord& Record(int row);
    // The values of a field over every row of the query (fetches the rows left; for the
    // actions on the whole list, which reload it afterwards).
    QVariantList Values(const QString& field);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void fetchTo(int count);

    QList<Column> m_columns;
    QList<QSqlRecord> m_rows;
    std::unique_ptr<SqlQuery> m_query; // the result rows are taken from
    int m_total = 0;
};

class TFormListeSMS : public QDialog {
    Q_OBJECT
public:
    // Controls by their names.
    QLineEdit* EditRecherche = nullptr;
    QGroupBox* RadioGroupCritere = nullptr; // "Critère de recherche"
    QComboBox* ComboBoxStatut = nullptr;    // "Staut :"
    QGroupBox* GroupBoxPeriode = nullptr;   // "Période d'envoie", checkable
    QDateEdit* DateTimePickerDebut = nullptr;
    QDateEdit* DateTimePickerFin = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* LabelNombre = nullptr;
    QPushButton* BitBtnNouveau = nullptr;
    QPushButton* BitBtnSupprimer = nullptr;
    QPushButton* BitBtnDetails = nullptr;
    QPushButton* BitBtnToutSupprimer = nullptr;
    QPushButton* BitBtnRenvoyerEchecs = nullptr; // a second chance for the failed SMS selected
    QPushButton* BitBtnExporter = nullptr; // what the grid shows, to a CSV file
    QPushButton* BitBtnFermer = nullptr;
    // The SMS scheduled for later: only them in the list; their bulks (those of the
    // selected rows) moved to the time of DateTimeEditReprogrammer, or released to the
    // next send.
    QCheckBox* CheckBoxProgrammes = nullptr;
    QDateTimeEdit* DateTimeEditReprogrammer = nullptr;
    QPushButton* BitBtnReprogrammer = nullptr;
    QPushButton* BitBtnEnvoyerMaintenant = nullptr;

    QString Annee;
    // Title of the application, first part of the captions of the list and its details.
    QString ApplicationTitle;
    // Sort field (one of the query's fields) and direction.
    QString Trich;
    QString Trisens;
    // Run by "Nouveau" before the list is reloaded.
    std::function<void()> Nouveau;

    TSmsListModel* Model() const { return m_model; }

    // The position of the checked search criterion, -1 when none; checking one reloads.
    int CritereIndex() const;
    void SetCritereIndex(int index);

    // Sets the period from the first day of the current week (Monday) to the server's date
    // without reloading.
    void InitPeriode();

    // Reloads the list with the current filters and sort; an error is shown and leaves the
    // list as it was.
    void RefreshList();
    // Loads the list; raises on error.
    void LoadList();

    // A click on a column title: sort on the column's field, toggling the direction.
    void TitleClick(int column);

    void BitBtnNouveauClick();
    void BitBtnSupprimerClick();
    void BitBtnToutSupprimerClick();
    void BitBtnDetailsClick();
    // "Renvoyer aux échecs": the failed SMS among the selected rows go once more, to the
    // persons' current numbers; the list reloads.
    void BitBtnRenvoyerEchecsClick();
    // The ids of the selected rows, in the grid's order; when every row shown is selected,
    // those of the whole list.
    QList<int> SelectedIds() const;
    void BitBtnFermerClick();
    void BitBtnReprogrammerClick();
    void BitBtnEnvoyerMaintenantClick();

protected:
    TFormListeSMS(const QString& annee, std::function<void()> nouveau, QList<TSmsListModel::Column> columns,
                  const QStringList& criteres, QWidget* parent);

    // The list's query from its filters.
    virtual TSmsListQuery BuildQuery() const = 0;
    // The confirmation asked before a row is deleted.
    virtual QString ConfirmationSuppression(const QSqlRecord& row) const = 0;
    // Whether the details show a student (with the class) rather than a contact.
    virtual bool DetailsEleve() const = 0;

    // Where the list puts its own filters, beside the search and the state.
    QGridLayout* FiltersLayout() const { return m_filters; }
    // Connected to every filter's change: reloads unless the screen is being filled.
    void FilterChanged();
    // While true, filter changes do not reload (set while combos are being filled).
    bool m_filling = false;
    // The view the list shows: the scheduled SMS when CheckBoxProgrammes is ticked,
    // otherwise Suivi.
    TSuivi VueDemandee(TSuivi Suivi) const;

private:
    // The bulks of the selected rows (the current row when none is selected).
    QStringList selectedBulks();
    // Moves the scheduled SMS of the selected rows' bulks to At (invalid: the next send).
    void reschedule(const QDateTime& At);
    void ShowCount();
    int CurrentRow() const;

    TSmsListModel* m_model = nullptr;
    QButtonGroup* m_criteres = nullptr;
    QGridLayout* m_filters = nullptr;
};

// "Une erreur est survenue. Opération annulée.\r\n" followed by the message, after the
// open transaction is rolled back.
void ShowListError(const QString& message);

} // namespace parlo
