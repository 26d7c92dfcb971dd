/*
 * Cancels settlements of receivables and opens a settled line so that its accounts can be changed.
 * Both cancelling functions follow one path: a TrabalhoCancelamento is opened, the permission is
 * checked, the SQL runs, and Mantem comes last, so an exception at an earlier step undoes the
 * work. When the caller already has a transaction open, committing it stays with the caller. The
 * list functions work on a TQuery instead: one rewrites its SQL and gives it another update
 * object, the other puts the work list's update object back.
 */
#include "receivables/CancelamentoBaixa.h"

#include "platform/db/DBTables.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/SysUtils.h"
#include "receivables/ListaTrabalhoRecebimento.h"

#include <QHash>
#include <QVariant>

namespace orlex::receivables {

using orlex::engine::Connection;

namespace {

using Params = QHash<QString, QVariant>;

// Answers the first column of the first row. No row and a NULL both give an invalid QVariant,
// which toInt() turns into 0.
QVariant ValorCancelamento(Connection &c, const QString &sql, const Params &params)
{
    auto st = c.Prepare(sql);
    st->ClearBindings();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        st->Bind(it.key(), it.value());
    QVariant v;
    if (st->Step() && !st->IsNull(0))
        v = st->Value(0);
    st->Reset();
    return v;
}

// One press's work: a savepoint inside the caller's transaction, or a transaction of its own
// that Mantem commits. Left without Mantem (a refusal, an error) it undoes only its own work.
class TrabalhoCancelamento {
public:
    // InTransaction() is asked once, before anything is opened: after StartTransaction it could no
    // longer tell the caller's transaction from this one.
    explicit TrabalhoCancelamento(Connection &c) : C(c), DoChamador(c.InTransaction())
    {
        if (DoChamador)
            C.Savepoint(QStringLiteral("CANCELA_BAIXA"));
        else
            C.StartTransaction();
    }
    ~TrabalhoCancelamento()
    {
        if (!Aberto)
            return;
        try {
            if (DoChamador) {
                // Rolling back to a savepoint leaves the savepoint itself standing, hence the
                // release after it. What the caller did before the savepoint is kept.
                C.RollbackToSavepoint(QStringLiteral("CANCELA_BAIXA"));
                C.ReleaseSavepoint(QStringLiteral("CANCELA_BAIXA"));
            } else {
                C.Rollback();
            }
        } catch (...) {
            // the work's own error, already on its way, is the one to report
        }
    }
    // A copy would undo the same work a second time.
    TrabalhoCancelamento(const TrabalhoCancelamento &) = delete;
    TrabalhoCancelamento &operator=(const TrabalhoCancelamento &) = delete;
    void Mantem()
    {
        if (DoChamador)
            C.ReleaseSavepoint(QStringLiteral("CANCELA_BAIXA"));
        else
            C.Commit();
        // Cleared only after the release or commit has succeeded; if that throws, the destructor
        // still rolls back.
        Aberto = false;
    }

private:
    Connection &C;
    bool DoChamador;
    bool Aberto = true;
};

// Called after the TrabalhoCancelamento is built and before the first change, so a refusal only
// has an empty savepoint or transaction to close.
void ExigePermissao(Connection &c)
{
    if (PermiteCancelar(c) != 1)
        throw EDatabaseError(SemPermissaoCancelar(), 0);
}

// Differs from the work list's "U_Recebimento_Titulo", so that component keeps its own SQL and
// RestauraListaTrabalho can hand it back unchanged.
const char *const UpdateContas = "U_Recebimento_Liquidado";

} // namespace

// The kind follows from which keys are not 0. Fatura 10 with Titulo 20 is a Fatura; Fatura 10
// alone is a Conversao; Titulo 20 with Movimento 5 fits no test and gives Nenhum. The first three
// tests do not look at Fatura, so a Movimento or Cheque may carry one too.
TipoItemBaixa TipoDoItem(const ItemBaixa &i)
{
    if (i.Titulo != 0 && i.Movimento == 0 && i.Cheque == 0)
        return TipoItemBaixa::Fatura;
    if (i.Titulo == 0 && i.Movimento != 0 && i.Cheque == 0)
        return TipoItemBaixa::Movimento;
    if (i.Titulo == 0 && i.Movimento == 0 && i.Cheque != 0)
        return TipoItemBaixa::Cheque;
    if (i.Fatura != 0 && i.Titulo == 0 && i.Movimento == 0 && i.Cheque == 0)
        return TipoItemBaixa::Conversao;
    return TipoItemBaixa::Nenhum;
}

int PermiteCancelar(Connection &c)
{
    // MAX makes the query answer one row even when the user has no employee record, and NVL turns
    // that NULL into 0. A flag other than 1 also counts as no permission.
    return ValorCancelamento(c,
                             QStringLiteral("SELECT NVL(MAX(CANCELAR_LIQUIDACAO), 0)"
                                            "  FROM ORLEX_RH.FUNCIONARIO WHERE USERNAME = USER"),
                             {})
                       .toInt() == 1
               ? 1
               : 0;
}

QString SemPermissaoCancelar()
{
    return QStringLiteral("Usuário sem permissão para cancelar liquidações.");
}

void CancelaBaixa(Connection &c, const ItemBaixa &item)
{
    TrabalhoCancelamento trabalho(c);
    ExigePermissao(c);
    switch (TipoDoItem(item)) {
    case TipoItemBaixa::Fatura:
        c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.RECEBIMENTO_FATURA"
                                 " WHERE SEQUENCIAL_RECEBIMENTO_FATURA = :FATURA"),
                  {{QStringLiteral("FATURA"), item.Fatura}});
        break;
    case TipoItemBaixa::Movimento:
        // The receipt lines carry the movement's key, so they go first and none is left pointing
        // at a deleted movement.
        c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.RECEBIMENTO_TITULO"
                                 " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO"),
                  {{QStringLiteral("MOVIMENTO"), item.Movimento}});
        c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.MOVIMENTO_BANCARIO"
                                 " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO"),
                  {{QStringLiteral("MOVIMENTO"), item.Movimento}});
        break;
    case TipoItemBaixa::Cheque:
        // The database package does this deletion, so the rows it touches are decided there.
        c.Execute(QStringLiteral("BEGIN\n"
                                 "  ORLEX_FIN.PKG_CHEQUE_PRE.EXCLUIR(:SEQUENCIAL_CHEQUE_PRE);\n"
                                 "END;"),
                  {{QStringLiteral("SEQUENCIAL_CHEQUE_PRE"), item.Cheque}});
        break;
    case TipoItemBaixa::Conversao:
        // Items go before their conversion, in one block. For this kind item.Fatura holds the
        // conversion's key, and the single bind serves both deletes.
        c.Execute(QStringLiteral("BEGIN\n"
                                 "  DELETE FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER\n"
                                 "   WHERE SEQUENCIAL_CONVERSAO = :CONVERSAO;\n"
                                 "  DELETE FROM ORLEX_FIN.CONVERSAO_TITULO_RECEBER\n"
                                 "   WHERE SEQUENCIAL_CONVERSAO = :CONVERSAO;\n"
                                 "END;"),
                  {{QStringLiteral("CONVERSAO"), item.Fatura}});
        break;
    case TipoItemBaixa::Nenhum:
        throw EDatabaseError(QStringLiteral("Selecione uma baixa para cancelar."), 0);
    }
    trabalho.Mantem();
}

// Takes one title off a movement that may settle several, then brings the movement in line with
// the lines left. For a movement of 300 made of lines of 100 and 200, removing the first leaves 1
// line and VALOR 200; removing the second as well deletes the movement.
RemocaoMovimento RemoveTituloMovimento(Connection &c, double movimento, double titulo)
{
    TrabalhoCancelamento trabalho(c);
    ExigePermissao(c);
    const Params chaves{{QStringLiteral("MOVIMENTO"), movimento},
                        {QStringLiteral("TITULO"), titulo}};
    c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.RECEBIMENTO_TITULO"
                             " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO"
                             "   AND SEQUENCIAL_TITULO_RECEBER = :TITULO"),
              chaves);
    // Clears the settlement on this title alone; the movement's other titles stay settled.
    c.Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = 0,"
                             " CODIGO_TIPO_BAIXA = NULL, DATA_BAIXA = NULL, USUARIO_BAIXA = NULL"
                             " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"),
              {{QStringLiteral("TITULO"), titulo}});
    // Q_Soma_Liquido: what is left on the movement
    auto soma =
        c.Prepare(QStringLiteral("SELECT COUNT(*) QUANTIDADE, NVL(SUM(VALOR_LIQUIDO), 0) VALOR"
                                 "  FROM ORLEX_FIN.RECEBIMENTO_TITULO"
                                 " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO"));
    soma->ClearBindings();
    soma->Bind(QStringLiteral("MOVIMENTO"), movimento);
    RemocaoMovimento r;
    // Read after the delete on the same connection, so the removed line is no longer counted. With
    // no lines left the aggregate still answers a row, 0 and 0.
    if (soma->Step()) {
        r.LinhasRestantes = int(soma->ValueDouble(0));
        r.Valor = soma->ValueDouble(1);
    }
    soma->Reset();
    const Params mov{{QStringLiteral("MOVIMENTO"), movimento}};
    // The count decides, not the sum: remaining lines could add up to 0 and still need their
    // movement.
    if (r.LinhasRestantes == 0) {
        c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.MOVIMENTO_BANCARIO"
                                 " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO"),
                  mov);
        r.MovimentoExcluido = true;
        r.Valor = 0;
    } else {
        c.Execute(QStringLiteral("UPDATE ORLEX_FIN.MOVIMENTO_BANCARIO SET VALOR = :VALOR"
                                 " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO"),
                  {{QStringLiteral("MOVIMENTO"), movimento}, {QStringLiteral("VALOR"), r.Valor}});
    }
    trabalho.Mantem();
    // Reached only once Mantem has succeeded; a failed commit leaves by exception and no result is
    // reported.
    return r;
}

void AbreListaLinhaLiquidada(TQuery *lista, const LinhaLiquidada &linha)
{
    // The constants 0 and NULL stand in the SELECT for kinds whose case below names no movement or
    // note column, so the list has the same columns for each kind.
    QString tabela, movimento = QStringLiteral("0"), observacao = QStringLiteral("NULL"), chave;
    QStringList onde;
    switch (linha.Tipo) {
    case TipoItemBaixa::Fatura:
        tabela = QStringLiteral("ORLEX_FIN.RECEBIMENTO_FATURA");
        observacao = QStringLiteral("W.OBSERVACAO");
        chave = QStringLiteral("SEQUENCIAL_RECEBIMENTO_FATURA");
        onde << QStringLiteral(" WHERE W.SEQUENCIAL_RECEBIMENTO_FATURA = :CHAVE");
        break;
    case TipoItemBaixa::Movimento:
        tabela = QStringLiteral("ORLEX_FIN.RECEBIMENTO_TITULO");
        movimento = QStringLiteral("W.SEQUENCIAL_MOVIMENTO_BANCARIO");
        chave = QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO");
        // One movement may settle several titles, so its key alone could bring more than one line.
        onde << QStringLiteral(" WHERE W.SEQUENCIAL_MOVIMENTO_BANCARIO = :CHAVE")
             << QStringLiteral("   AND W.SEQUENCIAL_TITULO_RECEBER = :TITULO");
        break;
    case TipoItemBaixa::Cheque:
        tabela = QStringLiteral("ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE");
        chave = QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE");
        onde << QStringLiteral(" WHERE W.ID_RECEBIMENTO_TITULO_CHEQUE = :CHAVE");
        break;
    // Conversao and Nenhum end here, before the list has been touched.
    default:
        throw EDatabaseError(QStringLiteral("Esta baixa não tem contas a alterar."), 0);
    }
    // the work-row list's columns, read from the settled line's own table
    QStringList sql = SqlListaTrabalho();
    // The edits below depend on the exact text of SqlListaTrabalho(): its first line holds "SELECT
    // W.*,", one line equals this FROM, and the last is the work rows' condition. A change there
    // has to be matched here.
    const int de = int(sql.indexOf(QStringLiteral("  FROM ORLEX_FIN.WORK_RECEBIMENTO W")));
    // CHAVE_LINHA gives each table's key one common name, which the update's condition uses later.
    // For a Cheque the list starts "SELECT 0 SEQUENCIAL_MOVIMENTO_BANCARIO" and takes
    // W.ID_RECEBIMENTO_TITULO_CHEQUE as CHAVE_LINHA.
    sql[0].replace(
        QStringLiteral("SELECT W.*,"),
        QStringLiteral("SELECT %1 SEQUENCIAL_MOVIMENTO_BANCARIO, 0 SEQUENCIAL_CHEQUE_PRE,"
                       " W.%2 CHAVE_LINHA,\n"
                       "       W.SEQUENCIAL_TITULO_RECEBER, W.CONTA_ACRESCIMO1,"
                       " W.CODIGO_TIPO_BAIXA, W.VALOR_BRUTO, W.VALOR_LIQUIDO,\n"
                       "       W.ACRESCIMO1, W.ACRESCIMO2, W.DESCONTO1, W.DESCONTO2,"
                       " W.DATA, W.CONTA_ACRESCIMO2, W.CONTA_DESCONTO1,\n"
                       "       W.CONTA_DESCONTO2, %3 OBSERVACAO,")
            .arg(movimento, chave, observacao));
    // The alias W has to stay, since the columns and conditions refer to it.
    sql[de] = QStringLiteral("  FROM ") + tabela + QStringLiteral(" W");
    sql.removeLast(); // the work rows' own condition
    sql << onde;
    lista->Close();
    lista->SQL()->SetText(sql.join(u'\n'));
    lista->ParamByName(QStringLiteral("CHAVE"))->SetAsFloat(linha.Chave);
    // Only the Movimento condition contains :TITULO.
    if (linha.Tipo == TipoItemBaixa::Movimento)
        lista->ParamByName(QStringLiteral("TITULO"))->SetAsFloat(linha.Titulo);

    TComponent *dono = lista->Owner();
    // Under the same owner a later call finds the component by name and reuses it. Its SQL is
    // written anew each time, because the table and key depend on the kind.
    auto *contas =
        dono ? dynamic_cast<TUpdateSQL *>(dono->FindComponent(QString::fromLatin1(UpdateContas)))
             : nullptr;
    if (!contas) {
        contas = new TUpdateSQL(dono);
        contas->SetName(QString::fromLatin1(UpdateContas));
    }
    // The OLD_ parameters carry the values the row was loaded with. The condition must pick out
    // the same line as the SELECT, so a Movimento needs the title here too.
    QString condicao = QStringLiteral(" WHERE %1 = :OLD_CHAVE_LINHA").arg(chave);
    if (linha.Tipo == TipoItemBaixa::Movimento)
        condicao +=
            QStringLiteral(" AND SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER");
    // Only the four account columns are written back; edits to amounts or dates in the list do not
    // reach the settled line.
    contas->ModifySQL()->SetText(QStringLiteral("UPDATE ") + tabela +
                                 QStringLiteral(" SET CONTA_ACRESCIMO1 = :CONTA_ACRESCIMO1,"
                                                " CONTA_ACRESCIMO2 = :CONTA_ACRESCIMO2,"
                                                " CONTA_DESCONTO1 = :CONTA_DESCONTO1,"
                                                " CONTA_DESCONTO2 = :CONTA_DESCONTO2") +
                                 condicao);
    // a settled line is neither added nor removed here
    contas->InsertSQL()->SetText(QString());
    contas->DeleteSQL()->SetText(QString());
    lista->SetUpdateObject(contas);
    lista->Open();
    lista->First();
}

// Counterpart of AbreListaLinhaLiquidada, for the update object only: the SQL and parameters stay
// as they are, so the caller has to set the work list's query again. Without an owner, or without
// that component, nothing changes.
void RestauraListaTrabalho(TQuery *lista)
{
    TComponent *dono = lista->Owner();
    if (!dono)
        return;
    if (auto *trabalho =
            dynamic_cast<TUpdateSQL *>(dono->FindComponent(QStringLiteral("U_Recebimento_Titulo"))))
        lista->SetUpdateObject(trabalho);
}

// Answers the keys of the titles a conversion created, in ascending order. Items without a
// destination title are left out, and a conversion with none gives an empty vector.
QVector<double> TitulosNovosConversao(Connection &c, double conversao)
{
    auto st = c.Prepare(QStringLiteral("SELECT SEQUENCIAL_TITULO_DESTINO"
                                       "  FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER"
                                       " WHERE SEQUENCIAL_CONVERSAO = :CONVERSAO"
                                       "   AND SEQUENCIAL_TITULO_DESTINO IS NOT NULL"
                                       " ORDER BY SEQUENCIAL_TITULO_DESTINO"));
    st->ClearBindings();
    st->Bind(QStringLiteral("CONVERSAO"), conversao);
    QVector<double> titulos;
    while (st->Step())
        titulos << st->ValueDouble(0);
    st->Reset();
    return titulos;
}

} // namespace orlex::receivables
