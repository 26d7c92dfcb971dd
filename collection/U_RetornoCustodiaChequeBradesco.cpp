/*
 * Turns a bank return file into return items of the batch on the screen. The file is read whole,
 * its header is checked by the parser against the batch's agency and account, and then each detail
 * line is resolved to a custody item, tested for repeats and appended to the items query. The
 * items stay pending in that query until the last line has passed, and only then does ApplyUpdates
 * send them together. Refusals leave by Abort after their own clean-up; other errors are cleaned
 * up in the outer handler and thrown on.
 */
#include "collection/U_RetornoCustodiaChequeBradesco.h"

#include "collection/CustodiaInterface.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <memory>

using orlex::collection::TArquivoRetorno;
using orlex::collection::TDetalheRetorno;
using orlex::collection::TFalhaCabecalhoRetorno;

namespace {

// Reads raw bytes: without the Text flag the line ends reach the parser exactly as they stand in
// the file.
QByteArray LeArquivo(const QString &nome)
{
    QFile arquivo(nome);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                            .arg(nome, arquivo.errorString()));
    const QByteArray conteudo = arquivo.readAll();
    // readAll has no failure result and may return only part of the data, so the device's error
    // state is what tells a broken read from a short file.
    if (arquivo.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                            .arg(nome, arquivo.errorString()));
    return conteudo;
}

// The lookups of the reader (program 8804), prepared once per run.
class TConsultasRetorno {
public:
    TConsultasRetorno()
        : FItem(orlex::frame::NovaConsulta({
              QStringLiteral("/* 8804 */"),
              QStringLiteral("SELECT I.ID_CUSTODIA_CHEQUE_ITEM"),
              QStringLiteral("  FROM ORLEX_FIN.CUSTODIA_CHEQUE_ITEM I"),
              QStringLiteral(" WHERE I.ID_CUSTODIA_CHEQUE_ITEM = :ID_CUSTODIA_CHEQUE_ITEM"),
          })),
          // One row per cheque of that code that was sent to custody, with its latest item;
          // two rows mean the code does not tell the cheques apart.
          FCheque(orlex::frame::NovaConsulta({
              QStringLiteral("/* 8804 */"),
              QStringLiteral("SELECT C.SEQUENCIAL_CHEQUE_PRE,"),
              QStringLiteral("       MAX(I.ID_CUSTODIA_CHEQUE_ITEM) ID_CUSTODIA_CHEQUE_ITEM"),
              QStringLiteral("  FROM ORLEX_FIN.CHEQUE_PRE C"),
              QStringLiteral("  JOIN ORLEX_FIN.CUSTODIA_CHEQUE_ITEM I"),
              QStringLiteral("    ON I.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE"),
              QStringLiteral(" WHERE C.CODIGO_BARRA = :CODIGO_BARRA"),
              QStringLiteral(" GROUP BY C.SEQUENCIAL_CHEQUE_PRE"),
          })),
          FImportado(orlex::frame::NovaConsulta({
              QStringLiteral("/* 8804 */"),
              QStringLiteral("SELECT COUNT(1) QTDE"),
              QStringLiteral("  FROM ORLEX_FIN.CUSTODIA_CHEQUE_RETORNO_ITEM R"),
              QStringLiteral(" WHERE R.ID_CUSTODIA_CHEQUE_ITEM = :ID_CUSTODIA_CHEQUE_ITEM"),
          }))
    {
    }

    bool ItemExiste(qint64 item)
    {
        Reabre(*FItem, QStringLiteral("ID_CUSTODIA_CHEQUE_ITEM"), item);
        return !FItem->IsEmpty();
    }

    // The number of cheques in custody with the code; item receives the latest custody item
    // of the (only) one.
    int ItemDoCheque(const QString &codigoBarra, qint64 &item)
    {
        Reabre(*FCheque, QStringLiteral("CODIGO_BARRA"), codigoBarra);
        // item is written only for exactly one match; otherwise the caller's value stays. A cheque
        // sent to custody twice, as items 120 and 175, is still one group: the count is 1 and item
        // becomes 175. Two cheques sharing the code give 2.
        if (FCheque->RecordCount() == 1)
            item = FCheque->FieldByName(QStringLiteral("ID_CUSTODIA_CHEQUE_ITEM"))->AsLargeInt();
        return FCheque->RecordCount();
    }

    // COUNT without GROUP BY returns one row even when nothing matches, so QTDE is read without an
    // IsEmpty test.
    bool JaImportado(qint64 item)
    {
        Reabre(*FImportado, QStringLiteral("ID_CUSTODIA_CHEQUE_ITEM"), item);
        return FImportado->FieldByName(QStringLiteral("QTDE"))->AsInteger() != 0;
    }

private:
    // The same query objects serve every line of the file; closing first makes Open run the
    // statement again with the new value.
    static void Reabre(TQuery &query, const QString &parametro, const QVariant &valor)
    {
        query.Close();
        query.ParamByName(parametro)->SetValue(valor);
        query.Open();
    }

    std::unique_ptr<TQuery> FItem, FCheque, FImportado;
};

// Used for header refusals, before any item was appended, so there is nothing pending to drop and
// only the batch goes back to edit state.
void RecusaCabecalho(TDataSet *lote, const QString &mensagem)
{
    MessageDlg(mensagem, mtWarning, {mbOK}, 0);
    lote->Edit();
    Abort();
}

// The clean-up has to come before Abort, which leaves by exception. Being noreturn, it lets
// ItemDaLinha go on after a test without an else branch.
[[noreturn]] void RecusaLinha(ICustodiaRetorno &tela, const QString &detalhe)
{
    FalhaImportacaoRetorno(tela, detalhe);
    Abort();
}

// The custody item that the line answers; refuses the line when there is none.
qint64 ItemDaLinha(ICustodiaRetorno &tela, TConsultasRetorno &consultas, const TDetalheRetorno &d)
{
    const QString linha = QStringLiteral(". Linha: ") + QString::number(d.Linha);
    // The line's own key takes precedence. A key that is malformed or unknown refuses the line; it
    // does not fall back to the CMC-7 code, which serves only lines with an empty key.
    if (!d.Chave.isEmpty()) {
        bool ok = false;
        const qint64 item = d.Chave.toLongLong(&ok);
        if (!ok || !consultas.ItemExiste(item))
            RecusaLinha(tela,
                        QStringLiteral("Item da custódia não encontrado: ") + d.Chave + linha);
        return item;
    }
    // The 0 is never returned: ItemDoCheque replaces it when one cheque matches, and both other
    // outcomes end in RecusaLinha.
    qint64 item = 0;
    const int cheques = consultas.ItemDoCheque(d.CodigoCMC7, item);
    if (cheques == 0)
        RecusaLinha(tela, QStringLiteral("Cheque não encontrado: ") + d.Texto + linha);
    if (cheques > 1)
        RecusaLinha(tela, QStringLiteral("Mais de um cheque em custódia com o código de barras ") +
                              d.CodigoCMC7 + linha);
    return item;
}

// Appends one item per detail line in file order and stops at the first line refused. The caller
// must apply the result, or drop it on an error other than a refusal.
void AcrescentaItens(ICustodiaRetorno &tela, const TArquivoRetorno &arquivo)
{
    TDataSet *lote = tela.MainTable();
    TDBDataSet *itens = tela.Q_RetornoCustodia();
    const QVariant idRetorno =
        lote->FieldByName(QStringLiteral("ID_CUSTODIA_CHEQUE_RETORNO"))->AsVariant();
    TConsultasRetorno consultas;
    QSet<qint64> desteArquivo;
    for (const TDetalheRetorno &d : arquivo.Detalhes) {
        // The parser leaves a line's error in the line itself, so it surfaces only when its turn
        // comes. Items of earlier lines are already appended by then, and RecusaLinha drops them.
        if (!d.Erro.isEmpty())
            RecusaLinha(tela, d.Erro);
        const qint64 item = ItemDaLinha(tela, consultas, d);
        const QString linha = QStringLiteral(". Linha: ") + QString::number(d.Linha);
        if (consultas.JaImportado(item))
            RecusaLinha(tela,
                        QStringLiteral("Existem registros que já foram importados anteriormente") +
                            linha);
        if (desteArquivo.contains(item))
            RecusaLinha(tela, QStringLiteral("O item da custódia %1 aparece mais de uma vez no "
                                             "arquivo")
                                      .arg(item) +
                                  linha);
        desteArquivo.insert(item);
        itens->Append();
        itens->FieldByName(QStringLiteral("ID_CUSTODIA_RETORNO_ITEM"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CUSTODIA_RETORNO_ITEM")));
        itens->FieldByName(QStringLiteral("ID_CUSTODIA_CHEQUE_RETORNO"))->SetAsVariant(idRetorno);
        itens->FieldByName(QStringLiteral("ID_CUSTODIA_CHEQUE_ITEM"))->SetAsLargeInt(item);
        // Post ends the insert and leaves the row pending. An error between Append and here leaves
        // the query in dsInsert, the state that both clean-up paths cancel first.
        itens->Post();
    }
}

} // namespace

void FalhaImportacaoRetorno(ICustodiaRetorno &tela, const QString &detalhe)
{
    MessageDlg(QStringLiteral("Não foi possível importar os dados do arquivo selecionado! ") +
                   detalhe,
               mtError, {mbOK}, 0);
    TDBDataSet *itens = tela.Q_RetornoCustodia();
    // A row not yet posted is not among the pending updates, so it is cancelled on its own before
    // CancelUpdates drops the posted ones.
    if (itens->State() == dsInsert || itens->State() == dsEdit)
        itens->Cancel();
    itens->CancelUpdates();
    tela.MainTable()->Edit();
}

void ImportaArquivoRetornoCustodia(ICustodiaRetorno *const *tela)
{
    // Both levels are tested, because the host's variable may exist while holding no screen.
    if (!tela || !*tela)
        throw Exception(QStringLiteral("ImportaArquivoRetornoCustodia: no return screen"));
    ICustodiaRetorno &retorno = **tela;
    TDataSet *lote = retorno.MainTable();
    const QByteArray conteudo =
        LeArquivo(lote->FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString());
    // The numbers are padded with zeros to fixed widths for the parser: agency 123 becomes "0123"
    // and account 45678 becomes "0000045678".
    const QString agencia = FormatFloat(
        QStringLiteral("0000"), lote->FieldByName(QStringLiteral("CODIGO_AGENCIA"))->AsFloat());
    const QString conta = FormatFloat(QStringLiteral("0000000000"),
                                      lote->FieldByName(QStringLiteral("NUMERO_CONTA"))->AsFloat());
    const TArquivoRetorno arquivo =
        orlex::collection::AnalisaArquivoRetorno(conteudo, agencia, conta);
    // Every failure case ends in Abort inside RecusaCabecalho, so only Nenhuma goes on to the
    // import.
    switch (arquivo.Falha) {
    case TFalhaCabecalhoRetorno::Layout:
        RecusaCabecalho(lote, QStringLiteral("O Arquivo que está sendo importado não satisfaz o "
                                             "layout de retorno. Por favor verifique!"));
        break;
    case TFalhaCabecalhoRetorno::Agencia:
        RecusaCabecalho(lote, QStringLiteral("O Arquivo que está sendo importado pertence a outra "
                                             "Agência. Por favor verifique!"));
        break;
    case TFalhaCabecalhoRetorno::Conta:
        RecusaCabecalho(lote, QStringLiteral("O Arquivo que está sendo importado não pertence a "
                                             "Conta Corrente informada. Por favor verifique a "
                                             "Conta!"));
        break;
    case TFalhaCabecalhoRetorno::Nenhuma:
        break;
    }

    // All lines or none: an unexpected error on the way (a lookup, the sequence, the apply)
    // drops what this run appended, as a refusal does, and then reaches the error window.
    try {
        AcrescentaItens(retorno, arquivo);
        retorno.Q_RetornoCustodia()->ApplyUpdates();
    } catch (const EAbort &) {
        // RecusaLinha has already shown its message, dropped the items and put the batch into edit
        // state, so the abort passes through untouched.
        throw;
    } catch (...) {
        // The same clean-up as FalhaImportacaoRetorno but without its message, since the exception
        // thrown on carries the error.
        TDBDataSet *itens = retorno.Q_RetornoCustodia();
        if (itens->State() == dsInsert || itens->State() == dsEdit)
            itens->Cancel();
        itens->CancelUpdates();
        lote->Edit();
        throw;
    }
}
