// The supplier register's save (part of TF_Entidade2_Fornecedor, U_Entidade2_Fornecedor.h):
// the identity copied from the partner, the right to change the payment data, the checks of
// the post in their order, the row and the supplier role link written as one savepoint piece
// of the entity detail's open transaction.
#include "partners/U_Entidade2_Fornecedor.h"

#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/RegrasFornecedor.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

using namespace orlex::partners;

namespace fornecedor_grava {

// The supplier row's columns by which a payment is directed.
const char *const ColunasDadosBancarios[] = {
    "FORMA_LANCAMENTO",          "CODIGO_BANCO",          "CODIGO_AGENCIA", "DIGITO_AGENCIA",
    "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_CORRENTE", "TIPO_CHAVE",     "CHAVE_PIX"};

// A value as the comparison of payment data reads it: trimmed text, a whole number without
// its decimals, null and blank alike.
QString Normaliza(const QVariant &v)
{
    // Null gives the same empty text as a blank string, so clearing a blank column does not count
    // as a change.
    if (v.isNull())
        return {};
    bool numero = false;
    const double d = v.toString().trimmed().toDouble(&numero);
    // Only values that are not strings are rewritten as numbers: a numeric 341.0 becomes "341",
    // while the string "0012" keeps its leading zeros and so differs from "12".
    if (numero && v.typeId() != QMetaType::QString)
        return QString::number(d, 'f', 0);
    return v.toString().trimmed();
}

// Abort throws, which is what makes noreturn true. Callers rely on it and go on after a refusal
// test as if the value had passed.
[[noreturn]] void RecusaFornecedor(const QString &mensagem)
{
    MessageDlg(mensagem, mtError, {mbOK}, 0);
    Abort();
}

} // namespace fornecedor_grava

using namespace fornecedor_grava;

// The user is the one of the database session, compared without surrounding blanks. A null or any
// value other than 1 counts as no right. The accounts window asks the same question to lock its
// controls.
bool TF_Entidade2_Fornecedor::PermiteAlterarContaBancaria()
{
    return ValorDaConsulta(QStringLiteral("SELECT /*PRG # 4371*/ PERMITE_ALTERAR_CONTA_BANCARIO"
                                          "  FROM ORLEX_RH.FUNCIONARIO"
                                          " WHERE TRIM(USERNAME) = TRIM(USER)"))
               .toInt() == 1;
}

// Against the row as the database holds it (a new supplier against the defaults of a new
// row): a change of the payment data needs the right.
void TF_Entidade2_Fornecedor::ExigePermissaoDadosBancarios()
{
    // With the right there is nothing to compare, so the stored row is not read.
    if (PermiteAlterarContaBancaria())
        return;
    // Looked up by the ID_ENTIDADE of the row being saved, which GravaFornecedor fills just before
    // calling this. Comparing with the database rather than with the edit's history lets a value
    // that was changed and put back pass.
    std::unique_ptr<TQuery> gravado = AbreConsulta(
        QStringLiteral("SELECT FORMA_LANCAMENTO, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA,"
                       " CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_CORRENTE, TIPO_CHAVE, CHAVE_PIX"
                       "  FROM ORLEX_MAT.FORNECEDOR WHERE ID_ENTIDADE = :ID"),
        {{QStringLiteral("ID"), Campo("ID_ENTIDADE")->AsFloat()}});
    for (const char *c : ColunasDadosBancarios) {
        const QString coluna = QLatin1String(c);
        QString antes;
        // Without a stored row the expected value is blank, except "B" for FORMA_LANCAMENTO. A
        // user without the right can thus add a supplier with form "B" and no bank data, but is
        // refused as soon as a bank code such as 341 is filled in.
        if (!gravado->IsEmpty())
            antes = Normaliza(gravado->FieldByName(coluna)->Value());
        else if (coluna == u"FORMA_LANCAMENTO")
            antes = QStringLiteral("B");
        // Both sides go through Normaliza, so a difference of type or of outer blanks alone does
        // not refuse the save. The first differing column ends the loop by exception.
        if (Normaliza(Campo(c)->Value()) != antes)
            RecusaFornecedor(
                QStringLiteral("Atenção! Usuário sem permissão para alterar os dados bancários "
                               "e a chave Pix do fornecedor! Verificar com o Administrador do "
                               "Sistema as permissões no cadastro de Funcionário!"));
    }
}

// Returns true both after a save and when no edit is open; a refusal or failure leaves by
// exception, not by false. Identity and right come first, then post, write and role link inside
// the savepoint, and the cached changes are confirmed last.
bool TF_Entidade2_Fornecedor::GravaFornecedor()
{
    if (!Editando())
        return true;
    // 1.
    if (qryFornecedor->State() == dsInsert)
        Campo("CODIGO_FORNECEDOR")->SetValue(DaEntidade("CODIGO_ENTIDADE"));
    // 2.
    TEntidade entidade;
    // The identity belongs to the partner, so these columns are overwritten on each save of the
    // supplier, and a different value held in the row does not survive it.
    F_Entidade2_Detalhe->PegaDadosEntidade(entidade);
    Campo("ID_ENTIDADE")->SetAsInteger(entidade.ID);
    // The first letter alone is stored: a person type text beginning with J is saved as "J".
    Campo("TIPO_PESSOA")->SetAsString(entidade.TipoPessoa.left(1));
    Campo("CGC")->SetAsString(entidade.CGC);
    Campo("INSCRICAO_ESTADUAL")->SetAsString(entidade.IE);
    Campo("RAZAO_SOCIAL")->SetAsString(entidade.Nome);
    Campo("NOME_FANTASIA")->SetAsString(entidade.Fantasia);
    Campo("CEP")->SetAsString(entidade.CEP);
    Campo("ENDERECO")->SetAsString(entidade.Endereco);
    Campo("NUMERO")->SetAsString(entidade.Numero);
    Campo("BAIRRO")->SetAsString(entidade.Bairro);
    Campo("CIDADE")->SetAsString(entidade.Cidade);
    Campo("UF")->SetAsString(entidade.UF);
    Campo("CAIXA_POSTAL")->SetAsString(entidade.CaixaPostal);
    Campo("E_MAIL")->SetAsString(entidade.EMail);
    Campo("FONE")->SetAsString(entidade.Fone);
    Campo("FAX")->SetAsString(entidade.FAX);
    // Makes the bound controls hand over text still being typed, so that the check of the right
    // sees the last entry as well. That check runs before the savepoint, and a refusal there has
    // written nothing.
    qryFornecedor->UpdateRecord();
    ExigePermissaoDadosBancarios();
    // 3. to 5.: the row and the role link, one piece of the open work.
    try {
        TSavepointGuard trabalho(qryFornecedor->Database(), QStringLiteral("orlex_fornecedor"));
        // Post triggers the checks in qryFornecedorBeforePost and puts the row into the update
        // cache; ApplyUpdates is what sends it to the database.
        qryFornecedor->Post();
        try {
            qryFornecedor->ApplyUpdates();
        } catch (const EDatabaseError &e) {
            // The database error is shown here and replaced by Abort's silent exception, which
            // still reaches the outer catch.
            MessageDlg(QStringLiteral("Erro durante a gravação dos dados.\r") +
                           QString::fromUtf8(e.what()),
                       mtError, {mbOK}, 0);
            Abort();
        }
        const QVariant tipo =
            F_Entidade2_Detalhe->Q_Parametro_Setup->FieldByName(QStringLiteral("Fornecedor"))
                ->Value();
        // Closed before the parameters change, so that Open runs again for this entity. The answer
        // is kept in temPapel because the query is closed straight away.
        qryRelacEntidade->Close();
        qryRelacEntidade->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(entidade.ID);
        qryRelacEntidade->ParamByName(QStringLiteral("ID_TIPO_ENTIDADE"))->SetValue(tipo);
        qryRelacEntidade->Open();
        const bool temPapel = !qryRelacEntidade->IsEmpty();
        qryRelacEntidade->Close();
        // The link is inserted once: a later save finds it and neither draws a sequence number nor
        // adds a second link.
        if (!temPapel) {
            qryInsRelacEntidade->ParamByName(QStringLiteral("ID_RELACIONAMENTO_ENTIDADE"))
                ->SetAsFloat(
                    PegaSequencial(QStringLiteral("ORLEX_VEN.SQ_RELACIONAMENTO_ENTIDADE")));
            qryInsRelacEntidade->ParamByName(QStringLiteral("ID_ENTIDADE"))
                ->SetAsFloat(entidade.ID);
            qryInsRelacEntidade->ParamByName(QStringLiteral("ID_TIPO_ENTIDADE"))->SetValue(tipo);
            qryInsRelacEntidade->ExecSQL();
        }
        // Must stay the last step in the block. Leaving earlier by exception drops the guard
        // without Keep, so that the row and the role link stand or fall together.
        trabalho.Keep();
    } catch (...) {
        // The row goes back into edit with what was typed, so that the user corrects it.
        if (qryFornecedor->State() == dsBrowse && qryFornecedor->UpdatesPending())
            qryFornecedor->Edit();
        // Rethrown so that callers do not go on as if the supplier were saved. A refusal before
        // the post leaves the row in edit or insert, and the test above skips it; it is met when
        // Post went through but the write or the role link failed.
        throw;
    }
    // 6.
    qryFornecedor->CommitUpdates();
    AtualizaBotoesAbas();
    ReabrePaginas();
    return true;
}

// For callers that need a supplier row to exist first. False means the register is not editable;
// an empty query gets a new row, which is then saved at once, and a refused save comes out as an
// exception.
bool TF_Entidade2_Fornecedor::GaranteFornecedor()
{
    if (!FEditavel)
        return false;
    if (qryFornecedor->IsEmpty())
        qryFornecedor->Append();
    if (Editando())
        return GravaFornecedor();
    return true;
}

// ---- The checks of the post, in their order ----------------------------------------------

void TF_Entidade2_Fornecedor::qryFornecedorBeforePost(TDataSet *)
{
    // Tab and focus are set before the message, so the user sees the field in question behind it.
    // A null tab leaves the current one showing. The lambda does not return, so the first failed
    // check ends the post.
    auto refusa = [this](const QString &mensagem, TTabSheet *aba, TWinControl *controle) {
        if (aba)
            MostraAba(aba);
        Foca(controle);
        RecusaFornecedor(mensagem);
    };
    // Null must be told apart from option 0, since toInt gives 0 for both. Null asks for no
    // layout, 0 for the file layout and 1 for the label layout.
    const QVariant forma = Campo("FORMA_RECEPCAO_PROD_MAT")->Value();
    const QString aspas = QStringLiteral("\"");
    // 1.
    if (!forma.isNull() && forma.toInt() == 0 && Campo("ID_LAYOUT_ARQUIVO_EXP_REC")->IsNull())
        refusa(
            QStringLiteral("Campo Modelo Arquivo é obrigatório preenchimento!\r\nFoi "
                           "selecionada a Forma Recepção Produtos/Materiais ") +
                aspas +
                QStringLiteral("Recepcionar pela Etiqueta do Fornecedor usando dados do arquivo") +
                aspas + QStringLiteral("!"),
            tbsRecebimento, dbeModeloArquivo);
    // 2.
    if (!forma.isNull() && forma.toInt() == 1 && Campo("ID_LAYOUT_ETIQUETA_TERCEIROS")->IsNull())
        refusa(
            QStringLiteral("Campo Modelo Etiqueta obrigatório preenchimento!\r\nFoi "
                           "selecionada a Forma Recepção Produtos/Materiais ") +
                aspas +
                QStringLiteral("Recepcionar pela Etiqueta do Fornecedor usando dados do codbar") +
                aspas + QStringLiteral("!"),
            tbsRecebimento, dbeModeloEtiqueta);
    // 3. The ledger account of the typed number, of the last level.
    TField *conta = Campo("CONTA");
    // Clearing the code together with the number keeps the row from pointing to an account that is
    // no longer typed.
    if (conta->IsNull() || conta->AsString().trimmed().isEmpty()) {
        Campo("CODIGO_CONTA_CONTABIL")->Clear();
    } else {
        bool numero = false;
        const double valor = conta->AsString().trimmed().toDouble(&numero);
        // Text that is not a number, such as "1.01.02", is searched as -1 and so ends in the "não
        // cadastrada" refusal. The number may exist in several companies; the first row by
        // CODIGO_EMPRESA decides both the active test and the code stored.
        const std::unique_ptr<TQuery> q =
            AbreConsulta(QStringLiteral("SELECT /*PRG # 4371*/ CODIGO_CONTA_CONTABIL, ATIVA"
                                        "  FROM ORLEX_FIS.CONTA_CONTABIL"
                                        " WHERE CONTA = :CONTA"
                                        "   AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS("
                                        "CODIGO_CONTA_CONTABIL) = 0"
                                        " ORDER BY CODIGO_EMPRESA"),
                         {{QStringLiteral("CONTA"), numero ? valor : -1.0}});
        if (q->IsEmpty())
            refusa(QStringLiteral("Conta Contábil não cadastrada!"), nullptr, ContaContabilEdit());
        if (q->FieldByName(QStringLiteral("ATIVA"))->AsInteger() == 0)
            refusa(QStringLiteral("Conta Contábil informada está desativada!"), nullptr,
                   ContaContabilEdit());
        Campo("CODIGO_CONTA_CONTABIL")
            ->SetValue(q->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->Value());
    }
    // 4.
    Campo("ID_HISTORICO")
        ->SetValue(PegaValorCampo(
            QStringLiteral("ORLEX_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"),
            QStringLiteral("CODIGO_HISTORICO"), QString(), Campo("CODIGO_HISTORICO")->Value()));
    // 5.
    if (!dbeTipo->Text().trimmed().isEmpty()) {
        // Text in the control takes precedence over the row's CODIGO_TIPO_FORNECEDOR. Something
        // like "abc" gives a null id without a lookup and is refused just like an unknown code.
        bool numero = false;
        const double codigo = dbeTipo->Text().trimmed().toDouble(&numero);
        const QVariant id =
            numero ? PegaValorCampo(QStringLiteral("ORLEX_MAT.TIPO_FORNECEDOR"),
                                    QStringLiteral("ID_TIPO_FORNECEDOR"),
                                    QStringLiteral("CODIGO_TIPO_FORNECEDOR"), QString(), codigo)
                   : QVariant();
        if (id.isNull())
            refusa(QStringLiteral("Tipo Fornecedor Inválido !"), nullptr, dbeTipo);
        Campo("ID_TIPO_FORNECEDOR")->SetValue(id);
    } else {
        // With the control blank, the id follows the code held in the row, and the result is
        // stored without a refusal.
        Campo("ID_TIPO_FORNECEDOR")
            ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_MAT.TIPO_FORNECEDOR"),
                                      QStringLiteral("ID_TIPO_FORNECEDOR"),
                                      QStringLiteral("CODIGO_TIPO_FORNECEDOR"), QString(),
                                      Campo("CODIGO_TIPO_FORNECEDOR")->Value()));
    }
    // 6.
    const QString sif = Campo("SIF")->AsString().trimmed();
    // Applies to type "P" with a SIF filled in. The next step is the reverse case: a blank SIF
    // removes the sanitary body, whatever the supplier type.
    if (Campo("TIPO_FORNECEDOR")->AsString().trimmed() == u"P" && !sif.isEmpty() &&
        Campo("ORGAO_SANITARIO")->AsString().trimmed().isEmpty())
        refusa(QStringLiteral("Atenção! Órgão Sanitário deve ser informado! Por favor, "
                              "verifique!!"),
               tbsRecebimento, cbOrgaoSanitario);
    // 7.
    if (sif.isEmpty() && !Campo("ORGAO_SANITARIO")->AsString().isEmpty())
        Campo("ORGAO_SANITARIO")->Clear();
    // 8.
    TDadosPagamento dados;
    dados.Banco = Campo("CODIGO_BANCO")->AsString();
    dados.Agencia = Campo("CODIGO_AGENCIA")->AsString();
    dados.Conta = Campo("CONTA_CORRENTE_FORNECEDOR")->AsString();
    dados.DigitoConta = Campo("DIGITO_CONTA_CORRENTE")->AsString();
    dados.TipoChave = Campo("TIPO_CHAVE")->AsString();
    dados.ChavePix = Campo("CHAVE_PIX")->AsString();
    // The rule depends on the payment form and gets the row's values as text. It comes after the
    // other checks, so a payment refusal shows once those have passed.
    const TRecusaPagamento recusa =
        VerificaPagamentoFornecedor(Campo("FORMA_LANCAMENTO")->AsString(), dados);
    if (recusa.Recusada()) {
        TWinControl *controle = nullptr;
        // Translates the refused field into this register's own control, as Controle does in the
        // accounts window. Nenhum leaves it null, and the message then comes with the tab alone.
        switch (recusa.Campo) {
        case TCampoPagamento::Banco:
            controle = dbeBanco;
            break;
        case TCampoPagamento::Agencia:
            controle = dbeAgencia;
            break;
        case TCampoPagamento::Conta:
            controle = dbeContaCorrente;
            break;
        case TCampoPagamento::DigitoConta:
            controle = dbeDigitoConta;
            break;
        case TCampoPagamento::TipoChave:
            controle = rgTipoChave;
            break;
        case TCampoPagamento::ChavePix:
            controle = mmChavePix;
            break;
        case TCampoPagamento::Nenhum:
            break;
        }
        refusa(recusa.Mensagem, tsInformacoes, controle);
    }
}
