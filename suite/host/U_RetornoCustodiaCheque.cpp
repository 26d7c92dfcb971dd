/*
 * Reads the bank's return files for custody cheques and lists the batches read so far. The detail
 * dialog creates a batch row, gives itself to the library's reader as an interface so that the
 * items can be filled in, and commits batch and items together or undoes both. The list dialog
 * opens that detail either empty, for a new file, or filled and locked, for a stored batch. Each
 * dialog has its own database name over the session it was given, and the list passes its session
 * and reader on to the details it creates.
 */
#include "suite/host/U_RetornoCustodiaCheque.h"

#include "platform/rtl/SysUtils.h"
#include "suite/host/CustodiaGrade.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orlex::host {

namespace {

// Both dialogs draw from this counter, so numbers are not consecutive within one kind: a list may
// take 1 and the detail it opens 2. The names stay distinct, which the queries need to find their
// own connection.
int NumeroTela = 0;

// Gives the first column of the first row as a number. Dates are numbers of days in this form, so
// the same helper serves sequence values, the company code and SYSDATE. An error in the query
// passes to the caller.
double Valor(TDatabase &database, const QString &sql)
{
    TQuery query;
    query.SetDatabaseName(database.DatabaseName());
    query.SQL()->SetText(sql);
    query.Open();
    return query.Fields(0)->AsFloat();
}

} // namespace

TF_RetornoCustodiaChequeDetalhe::TF_RetornoCustodiaChequeDetalhe(const TSessionHandle &session,
                                                                 TCustodyExportProc read,
                                                                 QWidget *parent)
    : QDialog(parent), FLe(read)
{
    setObjectName(QStringLiteral("F_RetornoCustodiaChequeDetalhe"));
    setWindowTitle(QStringLiteral("Processar Arquivo Retorno Inclusão Cheques em Custódia"));
    FDatabase.SetDatabaseName(QStringLiteral("Host_RetornoCustodia_%1").arg(++NumeroTela));
    FDatabase.SetHandle(session);

    // The company's accounts at bank 237.
    FContas.SetDatabaseName(FDatabase.DatabaseName());
    // Inactive accounts are left out, so an old batch may belong to an account that the combo box
    // does not offer; Mostra allows for that.
    FContas.SQL()->SetText(QStringLiteral(
        "SELECT CC.SEQUENCIAL_CONTA_CORRENTE, AG.CODIGO_AGENCIA, CC.NUMERO_CONTA, CC.DIGITO,\n"
        "       CC.DESCRICAO\n"
        "  FROM ORLEX_FIN.CONTA_CORRENTE CC\n"
        "  JOIN ORLEX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        " WHERE AG.CODIGO_BANCO = 237 AND CC.ATIVA = 1\n"
        "   AND CC.CODIGO_EMPRESA = ORLEX.PKG_ORLEX.GET_EMPRESA\n"
        " ORDER BY AG.CODIGO_AGENCIA, CC.NUMERO_CONTA"));

    // The return batch being processed, with its account's agency and number.
    FMainTable.SetDatabaseName(FDatabase.DatabaseName());
    FMainTable.SetCachedUpdates(true);
    FMainTable.SetUpdateObject(&FUpdMainTable);
    FMainTable.SQL()->SetText(QStringLiteral(
        "SELECT R.ID_CUSTODIA_CHEQUE_RETORNO, R.SEQUENCIAL_CONTA_CORRENTE, R.DATA, R.USUARIO,\n"
        "       R.CODIGO_EMPRESA, R.NOME_ARQUIVO, CC.NUMERO_CONTA, AG.CODIGO_AGENCIA\n"
        "  FROM ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO R\n"
        "  JOIN ORLEX_FIN.CONTA_CORRENTE CC\n"
        "    ON CC.SEQUENCIAL_CONTA_CORRENTE = R.SEQUENCIAL_CONTA_CORRENTE\n"
        "  JOIN ORLEX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        " WHERE R.ID_CUSTODIA_CHEQUE_RETORNO = :ID_CUSTODIA_CHEQUE_RETORNO"));
    // There is an insert statement and no update or delete, since Processa just appends. The
    // agency and account number come from the joins and are not stored with the batch.
    FUpdMainTable.InsertSQL()->SetText(QStringLiteral(
        "INSERT INTO ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO\n"
        "  (ID_CUSTODIA_CHEQUE_RETORNO, SEQUENCIAL_CONTA_CORRENTE, DATA, USUARIO,\n"
        "   CODIGO_EMPRESA, NOME_ARQUIVO)\n"
        "VALUES (:ID_CUSTODIA_CHEQUE_RETORNO, :SEQUENCIAL_CONTA_CORRENTE, :DATA, :USUARIO,\n"
        "        :CODIGO_EMPRESA, :NOME_ARQUIVO)"));
    FUpdMainTable.SetDataSet(&FMainTable);

    // The batch's return items with the cheques they answer.
    FRetornoCustodia.SetDatabaseName(FDatabase.DatabaseName());
    FRetornoCustodia.SetCachedUpdates(true);
    // The outer joins keep an item whose cheque is not found, with its cheque columns empty.
    // RETORNO is read from the remittance item: 1 shows Ok, 0 shows Rejeitado and anything else
    // stays blank.
    FRetornoCustodia.SQL()->SetText(
        QStringLiteral("SELECT R.ID_CUSTODIA_RETORNO_ITEM, R.ID_CUSTODIA_CHEQUE_RETORNO,\n"
                       "       R.ID_CUSTODIA_CHEQUE_ITEM, I.ID_CUSTODIA_CHEQUE, CP.CODIGO_BANCO,\n"
                       "       CP.NUMERO_CHEQUE, CP.VALOR, CP.CODIGO_BARRA,\n"
                       "       DECODE(I.RETORNO, 1, 'Ok', 0, 'Rejeitado', NULL) RETORNO\n"
                       "  FROM ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO_ITEM R\n"
                       "  LEFT JOIN ORLEX_FIN.CUSTODIA_CHEQUE_ITEM I\n"
                       "    ON I.ID_CUSTODIA_CHEQUE_ITEM = R.ID_CUSTODIA_CHEQUE_ITEM\n"
                       "  LEFT JOIN ORLEX_FIN.CHEQUE_PRE CP ON CP.SEQUENCIAL_CHEQUE_PRE = "
                       "I.SEQUENCIAL_CHEQUE_PRE\n"
                       " WHERE R.ID_CUSTODIA_CHEQUE_RETORNO = :ID_CUSTODIA_CHEQUE_RETORNO\n"
                       " ORDER BY R.ID_CUSTODIA_RETORNO_ITEM"));
    // Of the columns selected above, these three belong to the return item itself; the others come
    // from joined tables and cannot be inserted here.
    FUpdRetornoCustodia.InsertSQL()->SetText(QStringLiteral(
        "/* 8799 */\n"
        "INSERT INTO ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO_ITEM\n"
        "  (ID_CUSTODIA_RETORNO_ITEM, ID_CUSTODIA_CHEQUE_RETORNO, ID_CUSTODIA_CHEQUE_ITEM)\n"
        "VALUES (:ID_CUSTODIA_RETORNO_ITEM, :ID_CUSTODIA_CHEQUE_RETORNO, "
        ":ID_CUSTODIA_CHEQUE_ITEM)"));
    FUpdRetornoCustodia.SetDataSet(&FRetornoCustodia);
    // The library applies this cache; the rows are written by the screen's own statements.
    FRetornoCustodia.OnUpdateRecord = [this](TDataSet *, TUpdateKind kind, TUpdateAction &action) {
        FUpdRetornoCustodia.Apply(kind);
        action = uaApplied;
    };

    auto *layout = new QVBoxLayout(this);
    auto *campos = new QFormLayout;
    FConta = new QComboBox(this);
    FConta->setObjectName(QStringLiteral("Combo_Conta"));
    campos->addRow(QStringLiteral("&Conta corrente"), FConta);
    auto *linhaArquivo = new QHBoxLayout;
    FArquivo = new QLineEdit(this);
    FArquivo->setObjectName(QStringLiteral("Ed_NomeArquivo"));
    auto *escolhe = new QPushButton(QStringLiteral("..."), this);
    escolhe->setObjectName(QStringLiteral("B_Arquivo"));
    linhaArquivo->addWidget(FArquivo);
    linhaArquivo->addWidget(escolhe);
    // The row holds a layout and not a single widget, so the form does not tie the label to a
    // field. Without the explicit buddy the label's shortcut key would lead nowhere.
    auto *rotuloArquivo = new QLabel(QStringLiteral("&Arquivo"), this);
    rotuloArquivo->setBuddy(FArquivo);
    campos->addRow(rotuloArquivo, linhaArquivo);
    layout->addLayout(campos);
    FGradeItens = new QTableWidget(this);
    FGradeItens->setObjectName(QStringLiteral("G_Itens"));
    layout->addWidget(FGradeItens);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    auto *processar = new QPushButton(QStringLiteral("&Processar"), this);
    processar->setObjectName(QStringLiteral("B_Processar"));
    auto *sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("B_Sair"));
    botoes->addWidget(processar);
    botoes->addWidget(sair);
    layout->addLayout(botoes);
    FBotaoArquivo = escolhe;
    FBotaoProcessar = processar;
    connect(escolhe, &QPushButton::clicked, this, [this] { B_ArquivoClick(); });
    connect(processar, &QPushButton::clicked, this, [this] { B_ProcessarClick(); });
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 460);

    FContas.Open();
    // Each entry carries the account key as a double. Mostra searches for it in the same type, and
    // B_ProcessarClick hands it to Processa.
    for (FContas.First(); !FContas.Eof(); FContas.Next())
        FConta->addItem(
            QStringLiteral("Ag. %1 - C/C %2-%3 %4")
                .arg(FContas.FieldByName(QStringLiteral("CODIGO_AGENCIA"))->AsString(),
                     FContas.FieldByName(QStringLiteral("NUMERO_CONTA"))->AsString(),
                     FContas.FieldByName(QStringLiteral("DIGITO"))->AsString(),
                     FContas.FieldByName(QStringLiteral("DESCRICAO"))->AsString()),
            FContas.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat());
    // Zero stands for no batch, as in the result of Processa, and gives the grid its headings
    // before there is anything to list.
    AbreItens(0);
}

TF_RetornoCustodiaChequeDetalhe::~TF_RetornoCustodiaChequeDetalhe()
{
    FRetornoCustodia.Close();
    FMainTable.Close();
    FContas.Close();
}

// The query is closed first so that it runs again with the new key. Processa uses this twice:
// before the reader runs, to give it an open dataset for the new batch, and afterwards, to load
// the cheque columns that come from the joins.
void TF_RetornoCustodiaChequeDetalhe::AbreItens(double idRetorno)
{
    FRetornoCustodia.Close();
    FRetornoCustodia.ParamByName(QStringLiteral("ID_CUSTODIA_CHEQUE_RETORNO"))
        ->SetAsFloat(idRetorno);
    FRetornoCustodia.Open();
    if (TField *valor = FRetornoCustodia.FindField(QStringLiteral("VALOR")))
        valor->SetDisplayFormat(QStringLiteral(",0.00"));
    PreencheGrade(FGradeItens, &FRetornoCustodia,
                  {{"ID_CUSTODIA_CHEQUE_ITEM", "Item", TFormatoColuna::Numero},
                   {"ID_CUSTODIA_CHEQUE", "Lote", TFormatoColuna::Numero},
                   {"CODIGO_BANCO", "Banco", TFormatoColuna::Banco},
                   {"NUMERO_CHEQUE", "Cheque"},
                   {"VALOR", "Valor", TFormatoColuna::Dinheiro},
                   {"RETORNO", "Retorno"},
                   {"CODIGO_BARRA", "CMC-7"}});
}

double TF_RetornoCustodiaChequeDetalhe::Processa(double sequencialContaCorrente,
                                                 const QString &arquivo)
{
    // Locate does more than check the account: it leaves FContas on the row whose agency and
    // number are copied into the batch below. Returning here is harmless to the data, as no
    // transaction has begun.
    if (!FLe ||
        !FContas.Locate(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), sequencialContaCorrente))
        return 0;
    // A transaction is committed or rolled back here only if it was started here; one already open
    // belongs to the caller.
    const bool propria = !FDatabase.InTransaction();
    if (propria)
        FDatabase.StartTransaction();
    // Stays 0 until everything is committed, so it serves both as the result and as the sign of
    // failure tested after the handlers.
    double idRetorno = 0;
    try {
        // A sequence value is not given back by a rollback, so a failed run leaves a gap in the
        // batch numbers.
        const double id =
            Valor(FDatabase, QStringLiteral("SELECT ORLEX_FIN.SQ_CUSTODIA_CHEQUE_RETORNO.NEXTVAL"
                                            " FROM DUAL"));
        // No row has the new key yet, so the query opens empty and will hold just the batch
        // appended next.
        FMainTable.Close();
        FMainTable.ParamByName(QStringLiteral("ID_CUSTODIA_CHEQUE_RETORNO"))->SetAsFloat(id);
        FMainTable.Open();
        FMainTable.Append();
        auto campo = [this](const char *nome) {
            return FMainTable.FieldByName(QLatin1String(nome));
        };
        campo("ID_CUSTODIA_CHEQUE_RETORNO")->SetAsFloat(id);
        campo("SEQUENCIAL_CONTA_CORRENTE")->SetAsFloat(sequencialContaCorrente);
        // Taken from the database clock, like the sending date of a remittance.
        campo("DATA")->SetAsDateTime(Valor(FDatabase, QStringLiteral("SELECT SYSDATE FROM DUAL")));
        campo("CODIGO_EMPRESA")
            ->SetAsFloat(
                Valor(FDatabase, QStringLiteral("SELECT ORLEX.PKG_ORLEX.GET_EMPRESA FROM DUAL")));
        campo("NOME_ARQUIVO")->SetAsString(arquivo);
        // The join cannot fill these two for a row that was appended and not selected, so they are
        // copied from the account. They are there for whoever reads FMainTable during the import;
        // the INSERT does not use them.
        campo("CODIGO_AGENCIA")
            ->SetAsVariant(FContas.FieldByName(QStringLiteral("CODIGO_AGENCIA"))->AsVariant());
        campo("NUMERO_CONTA")
            ->SetAsVariant(FContas.FieldByName(QStringLiteral("NUMERO_CONTA"))->AsVariant());
        TQuery usuario;
        usuario.SetDatabaseName(FDatabase.DatabaseName());
        usuario.SQL()->SetText(QStringLiteral("SELECT USER USUARIO FROM DUAL"));
        usuario.Open();
        // This is the database user of the session, not the user of the operating system.
        campo("USUARIO")->SetAsString(usuario.Fields(0)->AsString());
        FMainTable.Post();
        // The batch row is written before the reader runs, so the items it adds refer to a batch
        // that already exists inside the same transaction.
        FMainTable.ApplyUpdates();
        AbreItens(id);

        // The reader receives the address of an interface pointer. Converting before the cast
        // matters, since the cast alone would not adjust the object's address to its interface
        // part.
        ICustodiaRetorno *tela = this;
        FLe(reinterpret_cast<void **>(&tela));
        // The caches are cleared after the commit, not before. If the commit throws, they still
        // hold their changes and the failure branch below can cancel them.
        if (propria)
            FDatabase.Commit();
        FMainTable.CommitUpdates();
        FRetornoCustodia.CommitUpdates();
        idRetorno = id;
    } catch (const EAbort &) {
        // The silent abort: whoever stopped the work has told the user already.
    } catch (const Exception &e) {
        MostraErro(e.Message());
    } catch (const std::exception &e) {
        MostraErro(QString::fromLocal8Bit(e.what()));
    }
    if (!idRetorno) {
        if (propria && FDatabase.InTransaction())
            FDatabase.Rollback();
        // The items are dropped before the batch they belong to. A row still being edited is
        // cancelled first, and then the posted changes are discarded. The Active tests matter when
        // the failure came early, for instance while the sequence was being read, before either
        // dataset was reopened.
        for (TDBDataSet *dataSet : {static_cast<TDBDataSet *>(&FRetornoCustodia),
                                    static_cast<TDBDataSet *>(&FMainTable)}) {
            if (dataSet->Active() && (dataSet->State() == dsEdit || dataSet->State() == dsInsert))
                dataSet->Cancel();
            if (dataSet->Active())
                dataSet->CancelUpdates();
        }
    }
    // After success this shows the stored items with their cheques; after a failure the key is 0
    // and the rows of the failed run leave the grid.
    AbreItens(idRetorno);
    return idRetorno;
}

// Loads a stored batch for viewing. It returns false, with the controls untouched, when the batch
// no longer exists, and the caller then does not open the dialog.
bool TF_RetornoCustodiaChequeDetalhe::Mostra(double idRetorno)
{
    FMainTable.Close();
    FMainTable.ParamByName(QStringLiteral("ID_CUSTODIA_CHEQUE_RETORNO"))->SetAsFloat(idRetorno);
    FMainTable.Open();
    if (FMainTable.IsEmpty())
        return false;
    const int conta = FConta->findData(
        FMainTable.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat());
    // findData gives -1 for an account missing from the list, such as one deactivated since; the
    // combo box then keeps its present entry.
    if (conta >= 0)
        FConta->setCurrentIndex(conta);
    FArquivo->setText(FMainTable.FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString());
    // With these controls locked, the stored batch cannot be processed a second time from this
    // dialog. Nothing unlocks them again, so a dialog used for viewing is not reused for a new
    // file.
    for (QWidget *w : {static_cast<QWidget *>(FConta), static_cast<QWidget *>(FArquivo),
                       FBotaoArquivo, FBotaoProcessar})
        w->setEnabled(false);
    AbreItens(idRetorno);
    return true;
}

void TF_RetornoCustodiaChequeDetalhe::B_ArquivoClick()
{
    const QString arquivo = QFileDialog::getOpenFileName(
        this, QStringLiteral("Arquivo de retorno"), FArquivo->text(),
        QStringLiteral("Arquivos de retorno (*.ret *.txt);;Todos os arquivos (*)"));
    // Cancelling the dialog returns an empty name, and the path typed or chosen earlier stays.
    if (!arquivo.isEmpty())
        FArquivo->setText(arquivo);
}

void TF_RetornoCustodiaChequeDetalhe::B_ProcessarClick()
{
    // With no account, or a path made of spaces alone, the click does nothing. The path is trimmed
    // again below, so the batch is stored without the outer spaces.
    if (FConta->currentIndex() < 0 || FArquivo->text().trimmed().isEmpty())
        return;
    // Processa has reopened the items by the time it returns, so the record count is the number of
    // items stored for this batch. A zero result gets no message here, because the errors it
    // reports were shown inside it.
    if (Processa(FConta->currentData().toDouble(), FArquivo->text().trimmed()) != 0)
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("Arquivo processado: %1 cheque(s).")
                                     .arg(FRetornoCustodia.RecordCount()));
}

void TF_RetornoCustodiaChequeDetalhe::MostraErro(const QString &texto)
{
    // A modal box would wait forever when the dialog is not shown or runs on the offscreen
    // platform, so the message is logged there.
    if (isVisible() && qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen"))
        QMessageBox::critical(this, windowTitle(), texto);
    else
        qWarning("%s", qPrintable(texto));
}

// ---- The list of return batches ----------------------------------------------------------

TF_RetornoCustodiaCheque::TF_RetornoCustodiaCheque(const TSessionHandle &session,
                                                   TCustodyExportProc read, QWidget *parent)
    : QDialog(parent), FSession(session), FLe(read)
{
    setObjectName(QStringLiteral("F_RetornoCustodiaCheque"));
    setWindowTitle(QStringLiteral("Arquivo de Retorno de Custódia de Cheque"));
    FDatabase.SetDatabaseName(QStringLiteral("Host_RetornoCustodiaLista_%1").arg(++NumeroTela));
    FDatabase.SetHandle(session);
    FMainTable.SetDatabaseName(FDatabase.DatabaseName());
    // Counting in a subquery keeps a batch without items in the list, with a count of 0. The key
    // breaks ties between batches of the same date, so the newest still comes first.
    FMainTable.SQL()->SetText(QStringLiteral(
        "SELECT R.ID_CUSTODIA_CHEQUE_RETORNO, R.DATA, R.USUARIO, AG.CODIGO_AGENCIA,\n"
        "       CC.NUMERO_CONTA, R.NOME_ARQUIVO,\n"
        "       (SELECT COUNT(*) FROM ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO_ITEM I\n"
        "         WHERE I.ID_CUSTODIA_CHEQUE_RETORNO = R.ID_CUSTODIA_CHEQUE_RETORNO) QUANTIDADE\n"
        "  FROM ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO R\n"
        "  JOIN ORLEX_FIN.CONTA_CORRENTE CC\n"
        "    ON CC.SEQUENCIAL_CONTA_CORRENTE = R.SEQUENCIAL_CONTA_CORRENTE\n"
        "  JOIN ORLEX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        " WHERE R.CODIGO_EMPRESA = ORLEX.PKG_ORLEX.GET_EMPRESA\n"
        " ORDER BY R.DATA DESC, R.ID_CUSTODIA_CHEQUE_RETORNO DESC"));

    auto *layout = new QVBoxLayout(this);
    FGrade = new QTableWidget(this);
    FGrade->setObjectName(QStringLiteral("G_Retornos"));
    FGrade->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrade->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(FGrade);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    auto *novo = new QPushButton(QStringLiteral("&Novo"), this);
    novo->setObjectName(QStringLiteral("B_Novo"));
    auto *abrir = new QPushButton(QStringLiteral("&Abrir"), this);
    abrir->setObjectName(QStringLiteral("B_Abrir"));
    FAbrir = abrir;
    auto *sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("B_Sair"));
    botoes->addWidget(novo);
    botoes->addWidget(abrir);
    botoes->addWidget(sair);
    layout->addLayout(botoes);
    connect(novo, &QPushButton::clicked, this, [this] { B_NovoClick(); });
    connect(abrir, &QPushButton::clicked, this, [this] { B_AbrirClick(); });
    // The record is set explicitly before opening, so the batch opened is the one under the
    // pointer: a double click on row 0 opens record 1.
    connect(FGrade, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) {
        FMainTable.SetRecNo(linha + 1);
        B_AbrirClick();
    });
    // Keeps the dataset on the selected row, which is where B_AbrirClick reads the key. The row is
    // -1 while the grid has no current cell, and a closed dataset has no record to move to.
    connect(FGrade, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
        if (linha < 0 || !FMainTable.Active())
            return;
        FMainTable.SetRecNo(linha + 1);
    });
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 420);
    Atualiza();
}

TF_RetornoCustodiaCheque::~TF_RetornoCustodiaCheque()
{
    FMainTable.Close();
}

void TF_RetornoCustodiaCheque::Atualiza()
{
    // The key is remembered and not the record number, because a new batch shifts the rows: what
    // was record 1 can become record 2. On the first call the dataset is still closed and the
    // value stays null.
    const QVariant atual =
        FMainTable.Active() && !FMainTable.IsEmpty()
            ? FMainTable.FieldByName(QStringLiteral("ID_CUSTODIA_CHEQUE_RETORNO"))->AsVariant()
            : QVariant();
    FMainTable.Close();
    FMainTable.Open();
    PreencheGrade(FGrade, &FMainTable,
                  {{"ID_CUSTODIA_CHEQUE_RETORNO", "Lote", TFormatoColuna::Numero},
                   {"DATA", "Data"},
                   {"USUARIO", "Usuário"},
                   {"CODIGO_AGENCIA", "Agência", TFormatoColuna::Numero},
                   {"NUMERO_CONTA", "Conta", TFormatoColuna::Numero},
                   {"QUANTIDADE", "Cheques", TFormatoColuna::Numero},
                   {"NOME_ARQUIVO", "Arquivo"}});
    // This follows the filling of the grid, so the final position is the remembered batch and not
    // wherever the filling ended. After a new file the earlier batch therefore stays selected, not
    // the new one.
    if (!atual.isNull())
        FMainTable.Locate(QStringLiteral("ID_CUSTODIA_CHEQUE_RETORNO"), atual);
    FAbrir->setEnabled(!FMainTable.IsEmpty());
    // Selecting the row fires the handler set in the constructor, which moves to the record that
    // is already current.
    if (!FMainTable.IsEmpty())
        FGrade->selectRow(FMainTable.RecNo() - 1);
}

void TF_RetornoCustodiaCheque::Mostra(TF_RetornoCustodiaChequeDetalhe *tela)
{
    // The pointer is valid just while exec runs. The dialogs passed in are locals of the callers,
    // so it is cleared before they are destroyed.
    FDetalhe = tela;
    tela->exec();
    FDetalhe = nullptr;
}

void TF_RetornoCustodiaCheque::B_NovoClick()
{
    {
        // The inner block destroys the detail, and so closes its datasets, before the list is read
        // again. The list is refreshed whether or not a file was processed.
        TF_RetornoCustodiaChequeDetalhe tela(FSession, FLe, this);
        Mostra(&tela);
    }
    Atualiza();
}

void TF_RetornoCustodiaCheque::B_AbrirClick()
{
    if (!FMainTable.Active() || FMainTable.IsEmpty())
        return;
    // A fresh dialog is made for each viewing, since Mostra locks its controls. Viewing adds no
    // batch, so the list is not refreshed afterwards.
    TF_RetornoCustodiaChequeDetalhe tela(FSession, FLe, this);
    if (tela.Mostra(
            FMainTable.FieldByName(QStringLiteral("ID_CUSTODIA_CHEQUE_RETORNO"))->AsFloat()))
        Mostra(&tela);
}

} // namespace orlex::host
