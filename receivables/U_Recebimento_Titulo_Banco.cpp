/*
 * Completes a settlement through a bank movement. CompletaBaixaBanco builds the dialog and
 * Completa keeps the caller's context for as long as the window is open, while FormShow loads the
 * settlement type's default account and history. Leaving a field, or picking from a search, runs
 * the Verifica methods, which fill the labels and set seq_conta, the account key used later.
 * B_OKClick repeats the account and document checks and calls GravaMovimento, which inserts one
 * movement for the total and one receipt line per work row. The caller learns from the returned
 * bool whether that was written.
 */
#include "receivables/U_Recebimento_Titulo_Banco.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/RecebimentoTitulo.h"
#include "receivables/U_Recebimento_Titulo_Banco_Detalhe.h"

#include <cmath>
#include <memory>

ORLEX_HANDLERS(TF_Recebimento_Titulo_Banco, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(E_ContaExit),
               ORLEX_HANDLER(E_ContaKeyDown), ORLEX_HANDLER(B_ContaClick),
               ORLEX_HANDLER(E_HistoricoExit), ORLEX_HANDLER(E_HistoricoKeyDown),
               ORLEX_HANDLER(B_HistoricoClick), ORLEX_HANDLER(E_EspecieKeyDown),
               ORLEX_HANDLER(B_EspecieClick), ORLEX_HANDLER(E_DocumentoExit),
               ORLEX_HANDLER(B_ModificaClick), ORLEX_HANDLER(B_ExcluiClick),
               ORLEX_HANDLER(Exclui1Click), ORLEX_HANDLER(B_OKClick), ORLEX_HANDLER(B_CancelaClick))

using namespace orlex::receivables;

namespace {

// Shared by the SELECT and the INSERT built in the constructor, where each name also becomes the
// parameter of its column. A column added here reaches both statements, but it still needs a value
// in GravaMovimento.
const QStringList ColunasMovimento = {QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"),
                                      QStringLiteral("CODIGO_EMPRESA"),
                                      QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"),
                                      QStringLiteral("DATA"),
                                      QStringLiteral("CODIGO_HISTORICO"),
                                      QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"),
                                      QStringLiteral("DOCUMENTO"),
                                      QStringLiteral("VALOR"),
                                      QStringLiteral("ORIGEM")};

// The bank accounts of the company and of the companies it is listed for as a branch.
const QString CondicaoEmpresasConta =
    QStringLiteral("   AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN\n"
                   "        (SELECT F.CODIGO_EMPRESA FROM ORLEX_FIS.FILIAL F"
                   " WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))");

void Editavel(TCustomEdit *edit, bool editavel)
{
    // Read-only rather than disabled, so the text stays readable, with the button-face colour
    // showing that it is locked. E_ContaExit and E_HistoricoExit test this same flag to skip their
    // checks.
    edit->SetReadOnly(!editavel);
    edit->SetColor(editavel ? clWindow : clBtnFace);
}

// A whole number typed in a field; nothing for an empty or other text.
std::optional<double> Numero(const QString &texto)
{
    bool ok = false;
    const double n = texto.trimmed().toDouble(&ok);
    // The comparison with floor rejects fractions: "12" gives 12, while "12.5" gives floor 12 and
    // so nothing. The sign is not tested, so "-3" passes as a whole number.
    if (!ok || n != std::floor(n))
        return std::nullopt;
    return n;
}

std::unique_ptr<TQuery> Abre(const QStringList &sql, const QHash<QString, QVariant> &valores)
{
    // Each key of valores is looked up as a parameter of the SQL, so a caller adds a key only
    // together with the text that uses it, as VerificaConta does with EMPRESA.
    std::unique_ptr<TQuery> q = orlex::frame::NovaConsulta(sql);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        q->ParamByName(it.key())->SetValue(it.value());
    q->Open();
    return q;
}

orlex::engine::Connection &ConexaoBanco()
{
    // This is the database that GravaMovimento sets its savepoint on, so statements run directly
    // on this connection are undone with it. It must already be registered under this name, since
    // the result of Find is used at once.
    return *TDatabase::Find(QStringLiteral("Data_Base"))->Handle();
}

} // namespace

TF_Recebimento_Titulo_Banco::TF_Recebimento_Titulo_Banco(TComponent *owner) : TFilter(owner)
{
    // WHERE 1 = 0 brings the columns and no rows: the query serves only to append the new
    // movement, never to show existing ones.
    Q_Movimento = orlex::frame::NovaConsulta(
        this, QStringLiteral("Q_Movimento"),
        {QStringLiteral("SELECT ") + ColunasMovimento.join(QStringLiteral(", ")),
         QStringLiteral("  FROM ORLEX_FIN.MOVIMENTO_BANCARIO WHERE 1 = 0")});
    // With cached updates a posted row stays in memory until ApplyUpdates sends it through the
    // INSERT below. No update or delete statement is set, as the dialog only adds movements.
    Q_Movimento->SetCachedUpdates(true);
    auto *atualiza = new TUpdateSQL(this);
    atualiza->SetName(QStringLiteral("U_Movimento"));
    QStringList valores;
    for (const QString &c : ColunasMovimento)
        valores << u':' + c;
    atualiza->InsertSQL()->SetText(QStringLiteral("INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO (") +
                                   ColunasMovimento.join(QStringLiteral(", ")) +
                                   QStringLiteral(")\nVALUES (") +
                                   valores.join(QStringLiteral(", ")) + u')');
    Q_Movimento->SetUpdateObject(atualiza);
    DS_Recebimento_Titulo = new TDataSource(this);
    DS_Recebimento_Titulo->SetName(QStringLiteral("DS_Recebimento_Titulo"));
}

bool TF_Recebimento_Titulo_Banco::Completa(const ContextoBaixa &contexto)
{
    // Just a pointer to the caller's context, not a copy. It is cleared after ShowModal, so the
    // other methods test it for null before use, apart from GravaMovimento, which B_OKClick calls
    // only after that test.
    FContexto = &contexto;
    TQuery *lista = contexto.Trabalho;
    // The grid and the line detail work on the caller's own work rows, so changes made here are
    // seen by the settle action as well.
    DS_Recebimento_Titulo->SetDataSet(lista);
    if (lista)
        for (const char *campo : {"VALOR_BRUTO", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO"})
            if (TField *f = lista->FindField(QLatin1String(campo)))
                f->SetDisplayFormat(QStringLiteral("#,##0.00"));
    // What the settle action gives: date, total, document, currency, operation, the movement
    // query open and empty.
    E_Data->SetDate(std::floor(contexto.DataBase));
    L_Total->SetCaption(FormatFloat(QStringLiteral("#,###,###,##0.00"), contexto.TotalLiquido));
    // A single title lends its number to the document; several titles, or no open list, give
    // "DIVERSOS". When documents are numbered in sequence, FormShow replaces this text.
    E_Documento->SetText(lista && lista->Active() && lista->RecordCount() == 1
                             ? lista->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString()
                             : QStringLiteral("DIVERSOS"));
    std::unique_ptr<TQuery> moeda =
        Abre({QStringLiteral("SELECT I.DESCRICAO FROM ORLEX_FIS.EMPRESA E"),
              QStringLiteral("  JOIN ORLEX_FIN.INDICE I ON I.CODIGO_INDICE = E.CODIGO_INDICE"),
              QStringLiteral(" WHERE E.CODIGO_EMPRESA = :EMPRESA")},
             {{QStringLiteral("EMPRESA"), contexto.Empresa}});
    L_Moeda->SetCaption(moeda->IsEmpty() ? QString() : moeda->Fields(0)->AsString());
    operacao = QStringLiteral("N");
    // Closing and opening again guarantees an empty movement query before the user can confirm.
    Q_Movimento->Close();
    Q_Movimento->Open();
    const bool gravou = ShowModal() == mrOk;
    FContexto = nullptr;
    return gravou;
}

bool TF_Recebimento_Titulo_Banco::DocumentoSequencial() const
{
    // Read from the configuration at each call. It decides three things together: the document
    // text in FormShow, the duplicate check in VerificaDocumento and the movement key in
    // GravaMovimento.
    return PegaConfiguracao(QStringLiteral("GERA_DOC_SEQUENCIAL_BANCARIO")).toInt() == 1;
}

void TF_Recebimento_Titulo_Banco::FormShow(TObject *)
{
    if (DocumentoSequencial()) {
        // The number is taken when the window opens because the user sees it as the document;
        // GravaMovimento then uses the same number as the movement's key. It stays taken even if
        // the user cancels.
        seq_movimento_bancario = PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_MOVIMENTO_BANCARIO"));
        E_Documento->SetText(QString::number(seq_movimento_bancario, 'f', 0));
    }
    // Everything is opened up first and restricted afterwards. The order matters for the kind
    // field: VerificaHistorico locks it according to the history, but returns early on an empty
    // history and then leaves it as set here.
    for (TWinControl *c : std::initializer_list<TWinControl *>{E_Conta, E_Especie, E_Data})
        c->SetEnabled(true);
    B_Especie->SetEnabled(true);
    B_Exclui->SetEnabled(true);
    Editavel(E_Especie, true);

    // The type's defaults.
    std::unique_ptr<TQuery> tipo =
        Abre({QStringLiteral(
                  "SELECT C.NUMERO_CONTA, T.PERMITE_ALTERAR_CONTA, T.CODIGO_HISTORICO_BANCARIO,"),
              QStringLiteral("       T.PERMITE_ALTERAR_HISTORICO"),
              QStringLiteral("  FROM ORLEX_FIN.TIPO_BAIXA T"),
              QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE C"),
              QStringLiteral("    ON C.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"),
              QStringLiteral(" WHERE T.CODIGO_TIPO_BAIXA = :TIPO")},
             {{QStringLiteral("TIPO"), FContexto ? FContexto->TipoBaixa : 0}});
    // The left join keeps the type's row even when it has no default account, so NUMERO_CONTA may
    // be null. With no row for the type, the IsEmpty tests come first, and both fields end up
    // empty and locked.
    const auto campo = [&](const char *nome) { return tipo->FieldByName(QLatin1String(nome)); };
    const bool alteraConta = !tipo->IsEmpty() && campo("PERMITE_ALTERAR_CONTA")->AsInteger() == 1;
    const bool alteraHistorico =
        !tipo->IsEmpty() && campo("PERMITE_ALTERAR_HISTORICO")->AsInteger() == 1;
    E_Conta->SetText(tipo->IsEmpty() || campo("NUMERO_CONTA")->IsNull()
                         ? QString()
                         : QString::number(campo("NUMERO_CONTA")->AsFloat(), 'f', 0));
    Editavel(E_Conta, alteraConta);
    B_Conta->SetEnabled(alteraConta);
    // Called without a warning, since the user has not typed anything yet. It still has to run,
    // because it turns the account number into seq_conta and fills the bank and branch labels.
    if (!E_Conta->Text().isEmpty())
        VerificaConta(false);
    E_Historico->SetText(
        tipo->IsEmpty() || campo("CODIGO_HISTORICO_BANCARIO")->IsNull()
            ? QString()
            : QString::number(campo("CODIGO_HISTORICO_BANCARIO")->AsFloat(), 'f', 0));
    // Runs after the text is set, as it reads the code from the field and derives the kind and its
    // lock from it.
    VerificaHistorico(false);
    Editavel(E_Historico, alteraHistorico);
    B_Historico->SetEnabled(alteraHistorico);
}

bool TF_Recebimento_Titulo_Banco::VerificaConta(bool avisa)
{
    const std::optional<double> numero = Numero(E_Conta->Text());
    const bool empresaLocal =
        PegaConfiguracao(QStringLiteral("UTILIZA_EMPRESA_LOCAL")).toInt() == 1;
    std::unique_ptr<TQuery> q;
    // Text that is not a whole number skips the query and falls into the same branch as an account
    // that was not found.
    if (numero) {
        QStringList sql = {
            QStringLiteral("SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NOME, A.CODIGO_AGENCIA,"
                           " A.NOME NOME_AGENCIA, B.CODIGO_BANCO, B.NOME NOME_BANCO"),
            QStringLiteral("  FROM ORLEX_FIN.CONTA_CORRENTE C"),
            QStringLiteral(
                "  JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
            QStringLiteral("  JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
            QStringLiteral(" WHERE C.NUMERO_CONTA = :CONTA AND C.ATIVA = 1"),
            QStringLiteral("   AND ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(:TIPO,"
                           " C.SEQUENCIAL_CONTA_CORRENTE) = 1")};
        QHash<QString, QVariant> valores{
            {QStringLiteral("CONTA"), *numero},
            {QStringLiteral("TIPO"), FContexto ? FContexto->TipoBaixa : 0}};
        // The company restriction and its parameter go in together, only when the configuration
        // limits accounts to the local company.
        if (empresaLocal) {
            sql << CondicaoEmpresasConta;
            valores.insert(QStringLiteral("EMPRESA"), FContexto ? FContexto->Empresa : 0);
        }
        // The number alone need not identify one row. If several permitted accounts share it, the
        // one with the lowest key is used.
        sql << QStringLiteral(" ORDER BY C.SEQUENCIAL_CONTA_CORRENTE");
        q = Abre(sql, valores);
    }
    if (!q || q->IsEmpty()) {
        // Zero means no valid account, and B_OKClick tests for it. Clearing it with the labels
        // keeps a previously accepted account from staying behind a wrong number.
        seq_conta = 0;
        for (TLabel *l :
             {L_Nome_Conta, L_Codigo_Banco, L_Nome_Banco, L_Codigo_Agencia, L_Nome_Agencia})
            l->SetCaption(QString());
        if (avisa) {
            MessageDlg(QStringLiteral("Número de Conta Corrente Inválido !"), mtError, {mbOK}, 0);
            if (E_Conta->CanFocus())
                E_Conta->SetFocus();
        }
        return false;
    }
    seq_conta = q->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat();
    L_Nome_Conta->SetCaption(q->FieldByName(QStringLiteral("NOME"))->AsString());
    L_Codigo_Banco->SetCaption(q->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsString());
    L_Nome_Banco->SetCaption(q->FieldByName(QStringLiteral("NOME_BANCO"))->AsString());
    L_Codigo_Agencia->SetCaption(q->FieldByName(QStringLiteral("CODIGO_AGENCIA"))->AsString());
    L_Nome_Agencia->SetCaption(q->FieldByName(QStringLiteral("NOME_AGENCIA"))->AsString());
    return true;
}

void TF_Recebimento_Titulo_Banco::E_ContaExit(TObject *)
{
    // A locked account came from the settlement type and cannot have been changed by the user, so
    // leaving the field does not check it.
    if (E_Conta->ReadOnly())
        return;
    // Abort raises a silent exception: the message was already shown by VerificaConta, and the
    // exception stops the exit as well as any handler that called this one, such as B_ContaClick.
    if (!VerificaConta(true))
        Abort();
}

void TF_Recebimento_Titulo_Banco::E_ContaKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && B_Conta->Enabled())
        B_Conta->Click();
}

void TF_Recebimento_Titulo_Banco::B_ContaClick(TObject *)
{
    if (!B_Conta->Enabled())
        return;
    if (E_Conta->CanFocus())
        E_Conta->SetFocus();
    const bool empresaLocal =
        PegaConfiguracao(QStringLiteral("UTILIZA_EMPRESA_LOCAL")).toInt() == 1;
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    // Applies the same active, permission and company conditions as VerificaConta, so the list
    // does not offer an account that the check would then refuse. A change to one must be made in
    // the other.
    q->SQL()->SetText(
        QStringLiteral("SELECT C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", A.NOME \"Agência\"\n"
                       "  FROM ORLEX_FIN.CONTA_CORRENTE C\n"
                       "  JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
                       " WHERE C.ATIVA = 1 AND UPPER(C.NOME) LIKE :WordSearch\n"
                       "   AND ORLEX_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(:TIPO,"
                       " C.SEQUENCIAL_CONTA_CORRENTE) = 1\n") +
        (empresaLocal ? CondicaoEmpresasConta + u'\n' : QString()) + QStringLiteral(" ORDER BY 2"));
    q->ParamByName(QStringLiteral("TIPO"))->SetAsFloat(FContexto ? FContexto->TipoBaixa : 0);
    if (empresaLocal)
        q->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(FContexto ? FContexto->Empresa : 0);
    // Field 1 is the account number, which is what E_Conta holds; the key is looked up again from
    // it.
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant conta = F_PesquisaGlobal->Open();
    if (conta.isNull())
        return;
    E_Conta->SetText(QString::number(conta.toDouble(), 'f', 0));
    // Called directly so that seq_conta and the labels are filled right after the pick, without
    // waiting for the focus to leave the field.
    E_ContaExit(E_Conta);
}

void TF_Recebimento_Titulo_Banco::VerificaHistorico(bool avisa)
{
    const QString texto = E_Historico->Text().trimmed();
    if (texto.isEmpty()) {
        // An empty history changes only its label; the kind and its lock stay as they were.
        L_Historico->SetCaption(QStringLiteral("-"));
        if (avisa) {
            MessageDlg(QStringLiteral("Histórico Inexistente !"), mtError, {mbOK}, 0);
            if (E_Historico->CanFocus())
                E_Historico->SetFocus();
        }
        return;
    }
    const std::optional<double> codigo = Numero(texto);
    std::unique_ptr<TQuery> q;
    if (codigo)
        q = Abre(
            {QStringLiteral("SELECT DESCRICAO, CODIGO_ESPECIE_MOVIMENTO, PERMITE_ALTERAR_ESPECIE"),
             QStringLiteral("  FROM ORLEX_FIN.HISTORICO_BANCARIO"),
             QStringLiteral(" WHERE CODIGO_HISTORICO_BANCARIO = :HISTORICO")},
            {{QStringLiteral("HISTORICO"), *codigo}});
    if (!q || q->IsEmpty()) {
        // An unknown or non-numeric code gives no message here. It empties and locks the kind
        // instead, and since B_OKClick requires a kind, the movement cannot be written until a
        // valid history is entered.
        L_Historico->SetCaption(QString());
        E_Especie->SetText(QString());
        Editavel(E_Especie, false);
        B_Especie->SetEnabled(false);
        return;
    }
    L_Historico->SetCaption(q->FieldByName(QStringLiteral("DESCRICAO"))->AsString());
    TField *especie = q->FieldByName(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"));
    // The history's own kind replaces whatever was in the field each time the history is checked,
    // so a kind chosen by hand is lost when the user leaves an editable history field again.
    E_Especie->SetText(especie->IsNull() ? QString() : QString::number(especie->AsFloat(), 'f', 0));
    const bool alteraEspecie =
        q->FieldByName(QStringLiteral("PERMITE_ALTERAR_ESPECIE"))->AsInteger() == 1;
    Editavel(E_Especie, alteraEspecie);
    B_Especie->SetEnabled(alteraEspecie);
}

void TF_Recebimento_Titulo_Banco::E_HistoricoExit(TObject *)
{
    if (E_Historico->ReadOnly())
        return;
    // Unlike the account, a bad history does not abort the exit; the focus is only called back
    // when the field is empty.
    VerificaHistorico(true);
}

void TF_Recebimento_Titulo_Banco::E_HistoricoKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && B_Historico->Enabled())
        B_Historico->Click();
}

void TF_Recebimento_Titulo_Banco::B_HistoricoClick(TObject *)
{
    if (!B_Historico->Enabled())
        return;
    if (E_Historico->CanFocus())
        E_Historico->SetFocus();
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(
        QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_HISTORICO_BANCARIO \"Código\"\n"
                       "  FROM ORLEX_FIN.HISTORICO_BANCARIO\n"
                       " WHERE UPPER(DESCRICAO) LIKE :WordSearch\n"
                       " ORDER BY DESCRICAO"));
    // Here the code is the second column, since the description comes first for the search by
    // word.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant codigo = F_PesquisaGlobal->Open();
    if (codigo.isNull())
        return;
    E_Historico->SetText(QString::number(codigo.toDouble(), 'f', 0));
    E_HistoricoExit(E_Historico);
}

void TF_Recebimento_Titulo_Banco::E_EspecieKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && B_Especie->Enabled())
        B_Especie->Click();
}

void TF_Recebimento_Titulo_Banco::B_EspecieClick(TObject *)
{
    if (!B_Especie->Enabled())
        return;
    if (E_Especie->CanFocus())
        E_Especie->SetFocus();
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    // Only kinds of type 'C' are offered. The SQL has no :WordSearch parameter, hence WordSearch
    // is false below.
    q->SQL()->SetText(QStringLiteral("SELECT CODIGO_ESPECIE_MOVIMENTO \"Espécie\", TIPO \"Tipo\"\n"
                                     "  FROM ORLEX_FIN.ESPECIE_MOVIMENTO\n"
                                     " WHERE TIPO = 'C'\n"
                                     " ORDER BY CODIGO_ESPECIE_MOVIMENTO"));
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = false;
    const QVariant especie = F_PesquisaGlobal->Open();
    if (!especie.isNull())
        E_Especie->SetText(QString::number(especie.toDouble(), 'f', 0));
}

bool TF_Recebimento_Titulo_Banco::VerificaDocumento()
{
    // Duplicates matter only when documents are numbered in sequence; otherwise repeated texts
    // such as "DIVERSOS" must be accepted.
    if (!DocumentoSequencial())
        return true;
    const std::optional<double> especie = Numero(E_Especie->Text());
    // A document is a duplicate when account, kind and trimmed text all match. It relies on
    // seq_conta, so the account has to be checked first. An empty or non-numeric kind is searched
    // as -1.
    std::unique_ptr<TQuery> q =
        Abre({QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.MOVIMENTO_BANCARIO"),
              QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA"),
              QStringLiteral("   AND TRIM(DOCUMENTO) = :DOCUMENTO"),
              QStringLiteral("   AND CODIGO_ESPECIE_MOVIMENTO = :ESPECIE")},
             {{QStringLiteral("CONTA"), seq_conta},
              {QStringLiteral("DOCUMENTO"), E_Documento->Text().trimmed()},
              {QStringLiteral("ESPECIE"), especie ? QVariant(*especie) : QVariant(-1.0)}});
    if (q->Fields(0)->AsInteger() == 0)
        return true;
    MessageDlg(QStringLiteral("ATENÇÃO: Já existe este nº de documento para esta espécie e conta "
                              "bancária !"),
               mtError, {mbOK}, 0);
    if (E_Documento->CanFocus())
        E_Documento->SetFocus();
    return false;
}

void TF_Recebimento_Titulo_Banco::E_DocumentoExit(TObject *)
{
    if (!VerificaDocumento())
        Abort();
}

void TF_Recebimento_Titulo_Banco::SomaTotal()
{
    TQuery *lista = FContexto ? FContexto->Trabalho : nullptr;
    double total = 0;
    if (lista && lista->Active()) {
        // The current title is remembered because the sum moves the cursor through the whole list.
        // Locate goes back to it afterwards, and disabling the controls keeps the grid from
        // following the walk.
        const QVariant atual =
            lista->IsEmpty()
                ? QVariant()
                : lista->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
        lista->DisableControls();
        for (lista->First(); !lista->Eof(); lista->Next())
            total += Centavos(lista->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat());
        if (!atual.isNull())
            lista->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), atual);
        lista->EnableControls();
    }
    L_Total->SetCaption(FormatFloat(QStringLiteral("#,###,###,##0.00"), Centavos(total)));
}

void TF_Recebimento_Titulo_Banco::EditaLinha(AcaoDetalheLinha acao)
{
    if (!FContexto || !FContexto->Trabalho || !FContexto->Trabalho->Active() ||
        FContexto->Trabalho->IsEmpty())
        return;
    OpcoesDetalheLinha opcoes;
    opcoes.Devolucao = FContexto->Devolucao;
    opcoes.Empresa = FContexto->Empresa;
    const EditorLinhaBaixa &editor = FContexto->EditaLinha;
    // The context may bring its own line editor; without one the standard EditaLinhaBaixa is used.
    // Both work on the current row through the same data source.
    if (editor)
        editor(this, DS_Recebimento_Titulo, acao, opcoes);
    else
        EditaLinhaBaixa(this, DS_Recebimento_Titulo, acao, opcoes);
    // The editor may have changed or removed the row, so the total is always computed again.
    SomaTotal();
}

void TF_Recebimento_Titulo_Banco::B_ModificaClick(TObject *)
{
    EditaLinha(AcaoDetalheLinha::Altera);
}

void TF_Recebimento_Titulo_Banco::B_ExcluiClick(TObject *)
{
    EditaLinha(AcaoDetalheLinha::Exclui);
}

void TF_Recebimento_Titulo_Banco::Exclui1Click(TObject *Sender)
{
    // The menu item has no state of its own and follows the button.
    if (B_Exclui->Enabled())
        B_ExcluiClick(Sender);
}

void TF_Recebimento_Titulo_Banco::B_OKClick(TObject *)
{
    // The account goes first because it sets seq_conta, which the document check uses. Both are
    // repeated here because confirming does not depend on the fields having been left one by one.
    if (!VerificaConta(true) || !VerificaDocumento())
        return;
    TQuery *lista = FContexto ? FContexto->Trabalho : nullptr;
    // These tests are also the preconditions of GravaMovimento, which takes the values of both
    // Numero calls and the list's fields without testing them again. A date of 0 is an empty date
    // field.
    if (seq_conta == 0 || E_Especie->Text().trimmed().isEmpty() || E_Data->Date() == 0 ||
        E_Historico->Text().trimmed().isEmpty() || !Numero(E_Historico->Text()) ||
        !Numero(E_Especie->Text()) || !lista || !lista->Active() || lista->IsEmpty()) {
        MessageDlg(QStringLiteral("Falta Dados !"), mtError, {mbOK}, 0);
        return;
    }
    GravaMovimento();
    // Reached only when GravaMovimento returns normally, so mrOk means the movement and its lines
    // were written.
    SetModalResult(mrOk);
}

// The movement for the sum of the net values, the work rows moved onto it, one bank line per
// work row: all under one savepoint of the settle action's transaction, undone together when
// any of it fails (the error then reaches the error window and the dialog stays open).
void TF_Recebimento_Titulo_Banco::GravaMovimento()
{
    TQuery *lista = FContexto->Trabalho;
    double total = 0;
    for (lista->First(); !lista->Eof(); lista->Next())
        total += Centavos(lista->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat());
    total = Centavos(total);
    // The loop leaves the cursor on the last row, and its company is used for the whole movement,
    // so the work rows are expected to belong to one company.
    const double empresa = lista->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
    const TDateTime data = std::floor(E_Data->Date());

    TSavepointGuard trabalho(TDatabase::Find(QStringLiteral("Data_Base")),
                             QStringLiteral("BAIXA_BANCO"));
    try {
        // Reuses the number drawn in FormShow: if 5012 was shown as the document, 5012 is also the
        // key, even if the user has edited the document since. Otherwise a new key is drawn now.
        const double chave =
            DocumentoSequencial() && seq_movimento_bancario > 0
                ? seq_movimento_bancario
                : PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_MOVIMENTO_BANCARIO"));
        Q_Movimento->Append();
        const auto campo = [this](const char *nome) {
            return Q_Movimento->FieldByName(QLatin1String(nome));
        };
        campo("CODIGO_EMPRESA")->SetAsFloat(empresa);
        campo("SEQUENCIAL_MOVIMENTO_BANCARIO")->SetAsFloat(chave);
        campo("SEQUENCIAL_CONTA_CORRENTE")->SetAsFloat(seq_conta);
        campo("DATA")->SetAsDateTime(data);
        campo("CODIGO_HISTORICO")->SetAsFloat(*Numero(E_Historico->Text()));
        campo("CODIGO_ESPECIE_MOVIMENTO")->SetAsFloat(*Numero(E_Especie->Text()));
        campo("DOCUMENTO")->SetAsString(E_Documento->Text());
        campo("ORIGEM")->SetAsString(QStringLiteral("R"));
        campo("VALOR")->SetAsFloat(total);
        // Post only places the row in the cache; ApplyUpdates runs the INSERT and CommitUpdates
        // then clears the cache, so that the row is not sent a second time.
        Q_Movimento->Post();
        Q_Movimento->ApplyUpdates();
        Q_Movimento->CommitUpdates();

        orlex::engine::Connection &c = ConexaoBanco();
        // There is no WHERE, so every row the session sees in the work table is stamped with this
        // movement and date. The table must hold only the settlement being prepared.
        c.Execute(QStringLiteral("UPDATE ORLEX_FIN.WORK_RECEBIMENTO\n"
                                 "   SET SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO, DATA = :DATA"),
                  {{QStringLiteral("MOVIMENTO"), chave},
                   {QStringLiteral("DATA"), orlex::db::DateTimeToVariant(data)}});
        // Must follow the update above, since it copies the movement key and date from the work
        // table. It reads the table and not the list in memory, so line changes have to be stored
        // there beforehand. Missing ledger accounts become 0.
        c.Execute(QStringLiteral(
            "INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO,\n"
            "  SEQUENCIAL_TITULO_RECEBER, CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR_BRUTO,\n"
            "  VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA,\n"
            "  CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2)\n"
            "SELECT W.SEQUENCIAL_MOVIMENTO_BANCARIO, W.SEQUENCIAL_TITULO_RECEBER,\n"
            "       NVL(W.CONTA_ACRESCIMO1, 0), W.CODIGO_TIPO_BAIXA, W.VALOR_BRUTO,\n"
            "       W.VALOR_LIQUIDO, W.ACRESCIMO1, W.ACRESCIMO2, W.DESCONTO1, W.DESCONTO2,\n"
            "       W.DATA, NVL(W.CONTA_ACRESCIMO2, 0), NVL(W.CONTA_DESCONTO1, 0),\n"
            "       NVL(W.CONTA_DESCONTO2, 0)\n"
            "  FROM ORLEX_FIN.WORK_RECEBIMENTO W\n"
            " ORDER BY W.SEQUENCIAL_TITULO_RECEBER"));
    } catch (...) {
        // The savepoint undoes the database but not the query in memory. Dropping the cached row
        // and reopening empty lets the user confirm again without a leftover movement being sent
        // too. The exception then goes on to the caller.
        Q_Movimento->CancelUpdates();
        Q_Movimento->Close();
        Q_Movimento->Open();
        throw;
    }
    // Must stay the last step: leaving the method without it makes the guard undo the movement,
    // the stamped work rows and the receipt lines.
    trabalho.Keep();
}

void TF_Recebimento_Titulo_Banco::B_CancelaClick(TObject *)
{
    // Discards the pending changes of the caller's work list, so line edits still in its cache do
    // not outlive the cancelled dialog. Completa then returns false.
    if (FContexto && FContexto->Trabalho && FContexto->Trabalho->Active())
        FContexto->Trabalho->CancelUpdates();
    SetModalResult(mrCancel);
}

namespace orlex::receivables {

bool CompletaBaixaBanco(const ContextoBaixa &contexto)
{
    // A new dialog is built for each settlement and destroyed on return, so no account, key or
    // document is carried over to the next one.
    std::unique_ptr<TF_Recebimento_Titulo_Banco> dialogo(
        TF_Recebimento_Titulo_Banco::Create(contexto.Dono));
    return dialogo->Completa(contexto);
}

} // namespace orlex::receivables
