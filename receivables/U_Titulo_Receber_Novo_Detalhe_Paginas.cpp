// The pages of the receivable title detail that follow the title: instructions, boleto,
// negotiation, settlements, conversion, credit bureau, observations, comments, commission and
// cancelled settlements, with their dialogs.
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include "frame/C_EntryGrid2.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Registro.h"
#include "platform/db/DBGuards.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/U_Acompanhamento_Titulo_Receber.h"
#include "receivables/InstrucaoTitulo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "receivables/U_Titulo_Receber_Novo_Observacao_Instrucao.h"

#include <QDateTime>

#include <memory>

namespace titulo_receber_paginas {

using orlex::frame::NovaConsulta;

// Ties a named data source to a dataset for the page controls. The component is created with dono
// as its owner, and no code here deletes it.
TDataSource *Fonte(TComponent *dono, const char *nome, TDataSet *dados)
{
    auto *fonte = new TDataSource(dono);
    fonte->SetName(QLatin1String(nome));
    fonte->SetDataSet(dados);
    return fonte;
}

// Gives a cached query the three statements that write its rows back. A parameter such as :DATA
// takes the current value of the field with that name, while the :OLD_ prefix takes the value the
// row had when it was read, so the WHERE clauses still find the row if its key field was touched.
// Parameter names must therefore match the field names or aliases of the query's SELECT.
TUpdateSQL *Atualizacao(TComponent *dono, const char *nome, const QString &insere,
                        const QString &modifica, const QString &exclui)
{
    auto *upd = new TUpdateSQL(dono);
    upd->SetName(QLatin1String(nome));
    upd->InsertSQL()->SetText(insere);
    upd->ModifySQL()->SetText(modifica);
    upd->DeleteSQL()->SetText(exclui);
    return upd;
}

void Formato(TDataSet *dados, std::initializer_list<const char *> campos, const QString &formato)
{
    // A name missing from the result is passed over, because FindField gives null where
    // FieldByName would raise an error. A misspelt field therefore shows up only as an unformatted
    // column.
    for (const char *nome : campos)
        if (TField *f = dados->FindField(QLatin1String(nome)))
            f->SetDisplayFormat(formato);
}

// The message boxes of the pages: the text, then a silent abort.
[[noreturn]] void Recusa(const QString &texto, TMsgDlgType tipo = mtError)
{
    // The exception raised by Abort is what stops the caller. From a BeforePost or BeforeDelete
    // handler it cancels the post or the delete itself, so the row stays as it was before the
    // operation.
    MessageDlg(texto, tipo, {mbOK}, 0);
    Abort();
}

// Title shared by the message boxes of the comments page.
const QString MensagemSistema = QStringLiteral("Mensagem do Sistema");

} // namespace titulo_receber_paginas

using namespace titulo_receber_paginas;

// ---- Creation ------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::CriaPaginas()
{
    // Instructions.
    Q_Instrucao = NovaConsulta(
        this, "Q_Instrucao",
        {QStringLiteral(
             "SELECT /*PRG# 4049*/ I.DATA, I.DATA_CRIACAO, I.CODIGO_INSTRUCAO_COBRANCA,"),
         QStringLiteral("       I.USUARIO, I.COMPLEMENTO, I.SEQUENCIAL_INSTRUCAO_RECEBER,"),
         QStringLiteral("       I.SEQUENCIAL_TITULO_RECEBER, I.SITUACAO_APROVACAO,"),
         QStringLiteral(
             "       I.ID_BOLETIM_OCORRENCIA_DEV, I.OBSERVACAO, I.USUARIO_CRIACAO USERNAME,"),
         QStringLiteral("       SUBSTR(I.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR,"),
         QStringLiteral("       IC.DESCRICAO, IC.NECESSITA_APROVACAO, IC.CAMPO_MODIFICACAO,"),
         QStringLiteral(
             "       R.NUMERO_REMESSA, R.DATA_REMESSA, RT.SEQUENCIAL_RETORNO, RT.DATA_RETORNO,"),
         QStringLiteral("       (SELECT MAX(A.USUARIO) FROM ORLEX_FIN.TITULO_PAGAR_APROVACAO A"),
         QStringLiteral(
             "         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = I.SEQUENCIAL_INSTRUCAO_RECEBER"),
         QStringLiteral("           AND A.TIPO = 'V') USUARIO_VISTO,"),
         QStringLiteral("       (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS')"),
         QStringLiteral("          FROM ORLEX_FIN.TITULO_PAGAR_APROVACAO A"),
         QStringLiteral(
             "         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = I.SEQUENCIAL_INSTRUCAO_RECEBER"),
         QStringLiteral("           AND A.TIPO = 'V') DATA_VISTO,"),
         QStringLiteral("       (SELECT MAX(A.USUARIO) FROM ORLEX_FIN.TITULO_PAGAR_APROVACAO A"),
         QStringLiteral(
             "         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = I.SEQUENCIAL_INSTRUCAO_RECEBER"),
         QStringLiteral("           AND A.TIPO = 'A') USUARIO_APROVACAO,"),
         QStringLiteral("       (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS')"),
         QStringLiteral("          FROM ORLEX_FIN.TITULO_PAGAR_APROVACAO A"),
         QStringLiteral(
             "         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = I.SEQUENCIAL_INSTRUCAO_RECEBER"),
         QStringLiteral("           AND A.TIPO = 'A') DATA_APROVACAO"),
         QStringLiteral("  FROM ORLEX_FIN.INSTRUCAO_TITULO I"),
         QStringLiteral("  JOIN ORLEX_FIN.INSTRUCAO_COBRANCA IC"),
         QStringLiteral("    ON IC.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA"),
         QStringLiteral(
             "  LEFT JOIN ORLEX_FIN.REMESSA R ON R.SEQUENCIAL_REMESSA = I.SEQUENCIAL_REMESSA"),
         QStringLiteral(
             "  LEFT JOIN ORLEX_FIN.RETORNO RT ON RT.SEQUENCIAL_RETORNO = I.SEQUENCIAL_RETORNO"),
         QStringLiteral(" WHERE I.SEQUENCIAL_TITULO_RECEBER = :sequencial"),
         QStringLiteral(" ORDER BY I.DATA_CRIACAO, I.SEQUENCIAL_INSTRUCAO_RECEBER")});
    // With cached updates a Post or Delete changes just the local rows; the database is written
    // when ApplyUpdates runs the statements of UPD_Instrucao. The SELECT joins several tables and
    // so could not be written back without that object.
    Q_Instrucao->SetCachedUpdates(true);
    // The UPDATE writes nothing but the remark, in step with the dialog, which closes date, code
    // and complement for stored lines. Opening another field there would have no effect on the
    // table until this statement names it too. On insert, :USERNAME feeds USUARIO_CRIACAO, since
    // the SELECT gives that column the alias USERNAME.
    UPD_Instrucao = Atualizacao(
        this, "UPD_Instrucao",
        QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER,\n"
                       "  CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO,\n"
                       "  COMPLEMENTO, OBSERVACAO, DATA_CRIACAO, USUARIO_CRIACAO)\n"
                       "VALUES (:SEQUENCIAL_INSTRUCAO_RECEBER, :CODIGO_INSTRUCAO_COBRANCA,\n"
                       "  :SEQUENCIAL_TITULO_RECEBER, :DATA, :USUARIO, :COMPLEMENTO, :OBSERVACAO,\n"
                       "  :DATA_CRIACAO, :USERNAME)"),
        QStringLiteral("UPDATE ORLEX_FIN.INSTRUCAO_TITULO SET OBSERVACAO = :OBSERVACAO\n"
                       " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :OLD_SEQUENCIAL_INSTRUCAO_RECEBER"),
        QStringLiteral("DELETE FROM ORLEX_FIN.INSTRUCAO_TITULO\n"
                       " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :OLD_SEQUENCIAL_INSTRUCAO_RECEBER"));
    Q_Instrucao->SetUpdateObject(UPD_Instrucao);
    DSQ_Instrucao_Titulo = Fonte(this, "DSQ_Instrucao_Titulo", Q_Instrucao);
    // The key is bound at each opening, so callers just close and open the query and it follows
    // the title now in MainTable. This is why ReabrePaginas passes no parameter name for it.
    Q_Instrucao->BeforeOpen = [this](TDataSet *) {
        Q_Instrucao->ParamByName(QStringLiteral("sequencial"))
            ->SetValue(MainTable->FieldByName(QStringLiteral("CHAVE"))->Value());
    };
    // In this format MM is the month and NN the minutes. The button rules are worked out here as
    // well as on scrolling, so they are also right for an empty list.
    Q_Instrucao->AfterOpen = [this](TDataSet *d) {
        Formato(d, {"DATA"}, QStringLiteral("DD/MM/YYYY HH:NN"));
        RegraInstrucao();
    };
    // Whether a line may be changed or deleted depends on that line, so the buttons are worked out
    // again for each row reached.
    Q_Instrucao->AfterScroll = [this](TDataSet *) { RegraInstrucao(); };
    // The server time is read once, so DATA and DATA_CRIACAO start out equal. For a title still
    // being inserted the dialog then cuts DATA down to the day: from 45321.75 in both, DATA
    // becomes 45321 and DATA_CRIACAO keeps 45321.75. The creation time must keep its hour, because
    // VerificaInstrucaoAntesExcluir uses it to find the last line created.
    Q_Instrucao->OnNewRecord = [this](TDataSet *d) {
        const TDateTime agora = PegaDataServidor();
        // The key is drawn from the sequence when the row is started, not when it is saved, so a
        // cancelled line leaves a gap in the numbers.
        d->FieldByName(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_INSTRUCAO_TITULO")));
        d->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
            ->SetValue(MainTable->FieldByName(QStringLiteral("CHAVE"))->Value());
        d->FieldByName(QStringLiteral("USUARIO"))->SetAsInteger(PegaCodigoUsuario());
        d->FieldByName(QStringLiteral("USERNAME"))->SetAsString(PegaUsuario());
        d->FieldByName(QStringLiteral("DATA"))->SetAsDateTime(agora);
        d->FieldByName(QStringLiteral("DATA_CRIACAO"))->SetAsDateTime(agora);
    };
    // Runs for new lines and for changed remarks alike; an Abort inside it keeps the row in edit
    // instead of posting it.
    Q_Instrucao->BeforePost = [this](TDataSet *) { VerificaInstrucaoAntesGravar(); };
    Q_Instrucao->AfterPost = [this](TDataSet *) { MostraCifrasMoedaNacional(); };
    // The check runs before the row leaves the dataset, so a refusal leaves both the list and the
    // table untouched.
    Q_Instrucao->BeforeDelete = [this](TDataSet *) { VerificaInstrucaoAntesExcluir(); };

    // Observations.
    Q_Observacao = NovaConsulta(
        this, "Q_Observacao",
        {QStringLiteral("SELECT ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER,"),
         QStringLiteral("       OBSERVACAO1 DIA, OBSERVACAO2 N_NOTA, OBSERVACAO3 SERIE,"),
         QStringLiteral("       OBSERVACAO4 VALOR"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER_OBSERVACAO"),
         QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL"),
         QStringLiteral(" ORDER BY ID_TITULO_RECEBER_OBSERVACAO")});
    // Rows typed in the grid stay in the cache until GravaObservacoes writes them with the title,
    // or until b_exclui_pagarClick applies them with a deletion.
    Q_Observacao->SetCachedUpdates(true);
    // The table has four generic columns, and the SELECT renames them: OBSERVACAO1 is DIA,
    // OBSERVACAO2 is N_NOTA, OBSERVACAO3 is SERIE and OBSERVACAO4 is VALOR. The parameters use the
    // aliases and the column lists the real names, so the pairs must be kept in the same order in
    // all the statements.
    UPD_Observacao = Atualizacao(
        this, "UPD_Observacao",
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.TITULO_RECEBER_OBSERVACAO (ID_TITULO_RECEBER_OBSERVACAO,\n"
            "  SEQUENCIAL_TITULO_RECEBER, OBSERVACAO1, OBSERVACAO2, OBSERVACAO3, OBSERVACAO4)\n"
            "VALUES (:ID_TITULO_RECEBER_OBSERVACAO, :SEQUENCIAL_TITULO_RECEBER, :DIA,\n"
            "  :N_NOTA, :SERIE, :VALOR)"),
        QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER_OBSERVACAO\n"
                       "   SET SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER,\n"
                       "       OBSERVACAO1 = :DIA, OBSERVACAO2 = :N_NOTA, OBSERVACAO3 = :SERIE,\n"
                       "       OBSERVACAO4 = :VALOR\n"
                       " WHERE ID_TITULO_RECEBER_OBSERVACAO = :OLD_ID_TITULO_RECEBER_OBSERVACAO"),
        QStringLiteral("DELETE FROM ORLEX_FIN.TITULO_RECEBER_OBSERVACAO\n"
                       " WHERE ID_TITULO_RECEBER_OBSERVACAO = :OLD_ID_TITULO_RECEBER_OBSERVACAO"));
    Q_Observacao->SetUpdateObject(UPD_Observacao);
    DS_Observacao = Fonte(this, "DS_Observacao", Q_Observacao);
    // Key and title are filled in by code, because the person typing supplies just the four
    // visible values. The title's key is read from MainTable at that moment, so MainTable must
    // already stand on the right title.
    Q_Observacao->OnNewRecord = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("ID_TITULO_RECEBER_OBSERVACAO"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_TITULO_RECEBER_OBSERVACAO")));
        d->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
            ->SetValue(MainTable->FieldByName(QStringLiteral("CHAVE"))->Value());
    };
    // Both values are trimmed first, so a cell holding just spaces counts as empty. The test sits
    // after the post because by then the row is complete and can be deleted like any other.
    Q_Observacao->AfterPost = [](TDataSet *d) {
        // A row without day or value is not kept.
        if (d->FieldByName(QStringLiteral("DIA"))->AsString().trimmed().isEmpty() ||
            d->FieldByName(QStringLiteral("VALOR"))->AsString().trimmed().isEmpty())
            d->Delete();
    };

    // Comments, loaded and written whole (the grid shows their first 200 characters).
    Q_Comentario = NovaConsulta(
        this, "Q_Comentario",
        {QStringLiteral("SELECT C.DATA_OCORRENCIA, C.DATA_PROX_OCORRENCIA, C.COMENTARIO,"),
         QStringLiteral("       SUBSTR(C.COMENTARIO, 1, 200) COMENTARIO_MOSTRAR, C.USUARIO,"),
         QStringLiteral("       C.ID_COMENTARIO_TITULO_RECEBER, C.SEQUENCIAL_TITULO_RECEBER,"),
         QStringLiteral("       C.ID_OCORRENCIA_TITULO_RECEBER, C.SEQUENCIAL_CHEQUE_PRE,"),
         QStringLiteral("       C.ID_PARAM_REGUA_COBRANCA_ROTINA, C.ID_SITUACAO_COBRANCA,"),
         QStringLiteral("       C.ID_ULTIMA_SITUACAO_COBRANCA, S.DESCRICAO,"),
         QStringLiteral("       (SELECT MAX(X.ID_COMENTARIO_TITULO_RECEBER)"),
         QStringLiteral("          FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER X"),
         QStringLiteral("         WHERE X.SEQUENCIAL_TITULO_RECEBER = C.SEQUENCIAL_TITULO_RECEBER) "
                        "MAX_ID_COMENTARIO,"),
         QStringLiteral("       (SELECT MAX(X.ID_SITUACAO_COBRANCA)"),
         QStringLiteral("          FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER X"),
         QStringLiteral("         WHERE X.SEQUENCIAL_TITULO_RECEBER = C.SEQUENCIAL_TITULO_RECEBER) "
                        "MAX_SITUACAO_COBRANCA"),
         QStringLiteral("  FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER C"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.SITUACAO_COBRANCA S"),
         QStringLiteral("    ON S.ID_SITUACAO_COBRANCA = C.ID_SITUACAO_COBRANCA"),
         QStringLiteral(" WHERE C.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
         QStringLiteral(" ORDER BY C.DATA_OCORRENCIA DESC, C.ID_COMENTARIO_TITULO_RECEBER DESC")});
    // Posting or deleting a comment touches the cache first; the SQL below is what reaches the
    // table.
    Q_Comentario->SetCachedUpdates(true);
    // The calculated columns of the SELECT (COMENTARIO_MOSTRAR, MAX_ID_COMENTARIO,
    // MAX_SITUACAO_COBRANCA) and the joined DESCRICAO are left out of these statements. They exist
    // just for display and for the checks, and get fresh values when ReabreComentarios runs the
    // query again.
    UPD_Comentario = Atualizacao(
        this, "UPD_Comentario",
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER,\n"
            "  SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, COMENTARIO, DATA_OCORRENCIA,\n"
            "  DATA_PROX_OCORRENCIA, USUARIO, ID_OCORRENCIA_TITULO_RECEBER,\n"
            "  ID_PARAM_REGUA_COBRANCA_ROTINA, ID_SITUACAO_COBRANCA, ID_ULTIMA_SITUACAO_COBRANCA)\n"
            "VALUES (:ID_COMENTARIO_TITULO_RECEBER, :SEQUENCIAL_TITULO_RECEBER,\n"
            "  :SEQUENCIAL_CHEQUE_PRE, :COMENTARIO, :DATA_OCORRENCIA, :DATA_PROX_OCORRENCIA,\n"
            "  :USUARIO, :ID_OCORRENCIA_TITULO_RECEBER, :ID_PARAM_REGUA_COBRANCA_ROTINA,\n"
            "  :ID_SITUACAO_COBRANCA, :ID_ULTIMA_SITUACAO_COBRANCA)"),
        QStringLiteral(
            "UPDATE ORLEX_FIN.COMENTARIO_TITULO_RECEBER\n"
            "   SET SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER,\n"
            "       SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE, COMENTARIO = :COMENTARIO,\n"
            "       DATA_OCORRENCIA = :DATA_OCORRENCIA, DATA_PROX_OCORRENCIA = "
            ":DATA_PROX_OCORRENCIA,\n"
            "       USUARIO = :USUARIO, ID_OCORRENCIA_TITULO_RECEBER = "
            ":ID_OCORRENCIA_TITULO_RECEBER,\n"
            "       ID_PARAM_REGUA_COBRANCA_ROTINA = :ID_PARAM_REGUA_COBRANCA_ROTINA,\n"
            "       ID_SITUACAO_COBRANCA = :ID_SITUACAO_COBRANCA,\n"
            "       ID_ULTIMA_SITUACAO_COBRANCA = :ID_ULTIMA_SITUACAO_COBRANCA\n"
            " WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER"),
        QStringLiteral("DELETE FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER\n"
                       " WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER"));
    Q_Comentario->SetUpdateObject(UPD_Comentario);
    Ds_Comentario = Fonte(this, "Ds_Comentario", Q_Comentario);
    // ID_ULTIMA_SITUACAO_COBRANCA is not set here; ComentarioAntesGravar fills it at posting time,
    // when the title's situation before this comment is read.
    Q_Comentario->OnNewRecord = [this](TDataSet *d) {
        d->FieldByName(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_COMENTARIO_TITULO_RECEBER")));
        d->FieldByName(QStringLiteral("DATA_OCORRENCIA"))->SetAsDateTime(Now());
        d->FieldByName(QStringLiteral("USUARIO"))->SetAsString(PegaUsuario());
        d->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
            ->SetValue(MainTable->FieldByName(QStringLiteral("CHAVE"))->Value());
    };
    // The title is saved from inside this event, ahead of the comment row. If that save raises an
    // error, the comment is not posted either.
    Q_Comentario->BeforePost = [this](TDataSet *) { ComentarioAntesGravar(); };
    // Deleting the latest comment gives the title back the situation it had before. With comment
    // 12 deleted, MAX_ID_COMENTARIO 12 and a stored previous situation of 3, the title returns to
    // 3. With no previous situation recorded, or with an older comment, the title's situation
    // stays as it is.
    Q_Comentario->BeforeDelete = [this](TDataSet *) {
        const bool ultimo =
            Q_Comentario->FieldByName(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"))->AsFloat() ==
            Q_Comentario->FieldByName(QStringLiteral("MAX_ID_COMENTARIO"))->AsFloat();
        TField *anterior = Q_Comentario->FieldByName(QStringLiteral("ID_ULTIMA_SITUACAO_COBRANCA"));
        if (ultimo && !anterior->IsNull()) {
            // A field can be assigned only while the dataset is in edit or insert state, so a
            // title at rest is put in edit first.
            if (MainTable->State() == dsBrowse)
                MainTable->Edit();
            MainTable->FieldByName(QStringLiteral("ID_SITUACAO_COBRANCA"))
                ->SetValue(anterior->Value());
        }
    };
    // Writes the situation restored by BeforeDelete, once the comment row has gone, within the
    // same open transaction.
    Q_Comentario->AfterDelete = [this](TDataSet *) { GravaTituloNoTrabalho(); };
    // The user table is joined with LEFT JOIN, so the company's row comes back even when the user
    // is not listed, with USUARIO null. b_Del_comentarioClick relies on that null to tell listed
    // users from others. The comparison is made on UPPER(U.USUARIO), so the parameter must be
    // given in upper case.
    QParametroVenda = NovaConsulta(
        this, "QParametroVenda",
        {QStringLiteral(
             "SELECT P.BO_PERMITE_USUARIO_EXCLUIR, P.BO_PERMITE_OUTROS_EXCLUIR, U.USUARIO"),
         QStringLiteral("  FROM ORLEX_VEN.PARAMETROS P"),
         QStringLiteral("  LEFT JOIN ORLEX_VEN.PARAMETROS_USUARIO_COBRANCA U"),
         QStringLiteral(
             "    ON U.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND UPPER(U.USUARIO) = :USUARIO"),
         QStringLiteral(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA")});

    CriaPaginasInformacao();

    PopupInstrucao = new TPopupMenu(this);
    PopupInstrucao->SetName(QStringLiteral("PopupInstrucao"));
    AdicionaInstrucao1 = new TMenuItem(this);
    AdicionaInstrucao1->SetName(QStringLiteral("AdicionaInstrucao1"));
    AdicionaInstrucao1->SetCaption(QStringLiteral("Adiciona"));
    AdicionaInstrucao1->SetShortCut(ShortCut(VK_INSERT, {}));
    // The Insert key reaches the same action as the button, so the button's state is tested here
    // to keep both under one rule.
    AdicionaInstrucao1->OnClick = [this](TObject *s) {
        if (b_add_instrucao->Enabled())
            b_add_instrucaoClick(s);
    };
    ExcluiInstrucao1 = new TMenuItem(this);
    ExcluiInstrucao1->SetName(QStringLiteral("ExcluiInstrucao1"));
    ExcluiInstrucao1->SetCaption(QStringLiteral("Exclui"));
    ExcluiInstrucao1->SetShortCut(ShortCut(VK_DELETE, {ssCtrl}));
    // Ctrl+Delete follows the button in the same way. RegraInstrucao also switches this item
    // together with the button, so the menu shows the state as well.
    ExcluiInstrucao1->OnClick = [this](TObject *s) {
        if (b_del_instrucao->Enabled())
            b_del_instrucaoClick(s);
    };
    PopupInstrucao->Items()->Add(AdicionaInstrucao1);
    PopupInstrucao->Items()->Add(ExcluiInstrucao1);

    // Must come after Q_Instrucao has been created: the dialog's constructor reads that pointer
    // from this form to feed its own data source, and an earlier call would leave it without the
    // list.
    F_Titulo_Receber_Novo_Detalhe_Instrucao =
        TF_Titulo_Receber_Novo_Detalhe_Instrucao::Create(this);
}

// The information pages' queries: settlements, receipt currencies, currency summary, bordero,
// conversions, credit bureau, boletos, commissions and cancelled settlements.
void TF_Titulo_Receber_Novo_Detalhe::CriaPaginasInformacao()
{
    // One row per settlement from five sources; the common columns in the same order.
    Q_Baixa = NovaConsulta(
        this, "Q_Baixa",
        {QStringLiteral("SELECT /*PRG# 4051*/ X.* FROM ("),
         // settlement lines, through the bank movement
         QStringLiteral("SELECT R.DATA, NVL(M.DATA, R.DATA) DATA_LIQUIDACAO, R.CODIGO_TIPO_BAIXA,"),
         QStringLiteral("       TB.DESCRICAO, TO_CHAR(M.CODIGO_ESPECIE_MOVIMENTO) ESPECIE,"),
         QStringLiteral("       NVL(M.DOCUMENTO, '0') DOCUMENTO, NVL(AG.CODIGO_BANCO, 0) BANCO,"),
         QStringLiteral("       NVL(TO_CHAR(AG.CODIGO_AGENCIA), '0') AGENCIA,"),
         QStringLiteral("       NVL(TO_CHAR(CC.NUMERO_CONTA), '0') CONTA, 'Aprovação' SITUACAO,"),
         QStringLiteral(
             "       ORLEX_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(R.SEQUENCIAL_TITULO_RECEBER, "
             "TB.TIPO) CODIGO_TRANSACAO,"),
         QStringLiteral("       IX.CIFRA, R.VALOR_BRUTO, NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, "
                        "0) ACRESCIMOS,"),
         QStringLiteral(
             "       NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0) DESCONTOS, R.VALOR_LIQUIDO,"),
         QStringLiteral("       R.VALOR_COTACAO, R.USUARIO, R.DATA_CRIACAO, NULL "
                        "NUMERO_COMPROVANTE_RETENCAO,"),
         QStringLiteral(
             "       CAST(NULL AS DATE) DATA_PAGAMENTO, NULL NUMERO_FATURA, NULL OBSERVACAO,"),
         QStringLiteral("       'Receber' ORIGEM"),
         QStringLiteral("  FROM ORLEX_FIN.RECEBIMENTO_TITULO R"),
         QStringLiteral(
             "  LEFT JOIN ORLEX_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.MOVIMENTO_BANCARIO M"),
         QStringLiteral("    ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = R.SEQUENCIAL_MOVIMENTO_BANCARIO"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CC"),
         QStringLiteral("    ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE"),
         QStringLiteral(
             "  LEFT JOIN ORLEX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"),
         QStringLiteral(
             "  LEFT JOIN ORLEX_FIN.INDICE IX ON IX.CODIGO_INDICE = R.MOEDA_RECEBIMENTO"),
         QStringLiteral(" WHERE R.SEQUENCIAL_TITULO_RECEBER = :CHAVE"), QStringLiteral("UNION ALL"),
         // cheque settlement lines
         QStringLiteral(
             "SELECT R.DATA, CAST(NULL AS DATE), R.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'PRE',"),
         QStringLiteral(
             "       CP.NUMERO_CHEQUE, CP.CODIGO_BANCO, CP.CODIGO_AGENCIA, CP.NUMERO_CONTA,"),
         QStringLiteral("       'Aprovação',"),
         QStringLiteral("       (SELECT MAX(TT.ID_TRANSACAO_LIQUIDACAO)"),
         QStringLiteral("          FROM ORLEX_FIN.TRANSACAO_BAIXAS_EFETUADAS TE"),
         QStringLiteral("          JOIN ORLEX_FIN.TRANSACAO_TIPO_BAIXA TT"),
         QStringLiteral("            ON TT.ID_TRANSACAO_TIPO_BAIXA = TE.ID_TRANSACAO_TIPO_BAIXA"),
         QStringLiteral("         WHERE TE.SEQUENCIAL_CHEQUE_PRE = CP.SEQUENCIAL_CHEQUE_PRE),"),
         QStringLiteral(
             "       IX.CIFRA, R.VALOR_BRUTO, NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0),"),
         QStringLiteral("       NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0), R.VALOR_LIQUIDO,"),
         QStringLiteral("       R.VALOR_COTACAO, R.USUARIO, R.DATA_CRIACAO, NULL, CAST(NULL AS "
                        "DATE), NULL, NULL,"),
         QStringLiteral("       'Receber'"),
         QStringLiteral("  FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE R"),
         QStringLiteral("  JOIN ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE L"),
         QStringLiteral("    ON L.ID_RECEBIMENTO_TITULO_CHEQUE = R.ID_RECEBIMENTO_TITULO_CHEQUE"),
         QStringLiteral("  JOIN ORLEX_FIN.CHEQUE_PRE CP ON CP.SEQUENCIAL_CHEQUE_PRE = "
                        "L.SEQUENCIAL_CHEQUE_PRE"),
         QStringLiteral(
             "  LEFT JOIN ORLEX_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA"),
         QStringLiteral(
             "  LEFT JOIN ORLEX_FIN.INDICE IX ON IX.CODIGO_INDICE = R.MOEDA_RECEBIMENTO"),
         QStringLiteral(" WHERE R.SEQUENCIAL_TITULO_RECEBER = :CHAVE"), QStringLiteral("UNION ALL"),
         // invoice settlements
         QStringLiteral(
             "SELECT F.DATA, CAST(NULL AS DATE), F.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'FAT',"),
         QStringLiteral("       T.NUMERO_TITULO, 0, NULL, '0', 'Aprovação',"),
         QStringLiteral(
             "       ORLEX_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(F.SEQUENCIAL_TITULO_RECEBER, "
             "TB.TIPO),"),
         QStringLiteral(
             "       IX.CIFRA, F.VALOR_BRUTO, NVL(F.ACRESCIMO1, 0) + NVL(F.ACRESCIMO2, 0),"),
         QStringLiteral("       NVL(F.DESCONTO1, 0) + NVL(F.DESCONTO2, 0), F.VALOR_LIQUIDO,"),
         QStringLiteral(
             "       F.VALOR_COTACAO, F.USUARIO, F.DATA_CRIACAO, F.NUMERO_COMPROVANTE_RETENCAO,"),
         QStringLiteral("       F.DATA_PAGAMENTO, F.NUMERO_FATURA, SUBSTR(F.OBSERVACAO, 1, 240),"),
         QStringLiteral("       CASE WHEN NVL(F.ORIGEM_LANCAMENTO, 'LTR') = 'LTR' THEN 'Receber' "
                        "ELSE 'Pagar' END"),
         QStringLiteral("  FROM ORLEX_FIN.RECEBIMENTO_FATURA F"),
         QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = "
                        "F.SEQUENCIAL_TITULO_RECEBER"),
         QStringLiteral("  CROSS JOIN ORLEX.CONFIG_ORLEX CFG"),
         QStringLiteral(
             "  LEFT JOIN ORLEX_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.INDICE IX ON IX.CODIGO_INDICE ="),
         QStringLiteral("       CASE WHEN T.CODIGO_INDICE IN (CFG.MOEDA_ESTRANGEIRA1, "
                        "CFG.MOEDA_ESTRANGEIRA2)"),
         QStringLiteral("            THEN T.CODIGO_INDICE ELSE CFG.MOEDA_NACIONAL END"),
         QStringLiteral(" WHERE F.SEQUENCIAL_TITULO_RECEBER = :CHAVE"), QStringLiteral("UNION ALL"),
         // invoice settlements awaiting approval
         QStringLiteral(
             "SELECT F.DATA, CAST(NULL AS DATE), F.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'FAT',"),
         QStringLiteral("       T.NUMERO_TITULO, 0, NULL, '0', 'Aguardando Aprovação',"),
         QStringLiteral(
             "       ORLEX_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(F.SEQUENCIAL_TITULO_RECEBER, "
             "TB.TIPO),"),
         QStringLiteral(
             "       IX.CIFRA, F.VALOR_BRUTO, NVL(F.ACRESCIMO1, 0) + NVL(F.ACRESCIMO2, 0),"),
         QStringLiteral("       NVL(F.DESCONTO1, 0) + NVL(F.DESCONTO2, 0), F.VALOR_LIQUIDO,"),
         QStringLiteral(
             "       F.VALOR_COTACAO, F.USUARIO, F.DATA_CRIACAO, F.NUMERO_COMPROVANTE_RETENCAO,"),
         QStringLiteral(
             "       F.DATA_PAGAMENTO, F.NUMERO_FATURA, SUBSTR(F.OBSERVACAO, 1, 240), 'Receber'"),
         QStringLiteral("  FROM ORLEX_GER.RECEBIMENTO_FATURA_WF F"),
         QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = "
                        "F.SEQUENCIAL_TITULO_RECEBER"),
         QStringLiteral("  CROSS JOIN ORLEX.CONFIG_ORLEX CFG"),
         QStringLiteral(
             "  LEFT JOIN ORLEX_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.INDICE IX ON IX.CODIGO_INDICE ="),
         QStringLiteral("       CASE WHEN T.CODIGO_INDICE IN (CFG.MOEDA_ESTRANGEIRA1, "
                        "CFG.MOEDA_ESTRANGEIRA2)"),
         QStringLiteral("            THEN T.CODIGO_INDICE ELSE CFG.MOEDA_NACIONAL END"),
         QStringLiteral(" WHERE F.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
         QStringLiteral("   AND F.SITUACAO = 'P'"), QStringLiteral("UNION ALL"),
         // the title settled directly, without settlement lines
         QStringLiteral(
             "SELECT T.DATA_BAIXA, CAST(NULL AS DATE), T.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'BAI',"),
         QStringLiteral("       T.NUMERO_TITULO, 0, NULL, '0', 'Aprovação',"),
         QStringLiteral(
             "       ORLEX_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(T.SEQUENCIAL_TITULO_RECEBER, "
             "TB.TIPO),"),
         QStringLiteral(
             "       IX.CIFRA, T.VALOR, 0, 0, T.VALOR_RECEBIDO, 0, T.USUARIO_BAIXA, T.DATA_BAIXA,"),
         QStringLiteral("       NULL, CAST(NULL AS DATE), NULL, NULL, 'Receber'"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
         QStringLiteral(
             "  LEFT JOIN ORLEX_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = T.CODIGO_TIPO_BAIXA"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.INDICE IX ON IX.CODIGO_INDICE = T.CODIGO_INDICE"),
         QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
         QStringLiteral("   AND T.DATA_BAIXA IS NOT NULL"),
         QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.RECEBIMENTO_TITULO R"),
         QStringLiteral("                    WHERE R.SEQUENCIAL_TITULO_RECEBER = "
                        "T.SEQUENCIAL_TITULO_RECEBER)"),
         QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE R"),
         QStringLiteral("                    WHERE R.SEQUENCIAL_TITULO_RECEBER = "
                        "T.SEQUENCIAL_TITULO_RECEBER)"),
         QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.RECEBIMENTO_FATURA R"),
         QStringLiteral("                    WHERE R.SEQUENCIAL_TITULO_RECEBER = "
                        "T.SEQUENCIAL_TITULO_RECEBER)"),
         QStringLiteral(") X"), QStringLiteral(" ORDER BY X.DATA, X.BANCO")});
    // The names formatted here are the aliases of the first SELECT, since a UNION takes its column
    // names from its first branch. The other four branches must keep the same number, order and
    // types of columns, which is why they fill gaps with zeros, nulls and CAST(NULL AS DATE).
    // UNION ALL keeps two settlements with equal values as two rows. The last branch answers for a
    // title settled directly, and its NOT EXISTS tests keep it from repeating settlements that
    // have lines of their own.
    Q_Baixa->AfterOpen = [](TDataSet *d) {
        Formato(d, {"VALOR_BRUTO", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO"},
                QStringLiteral(",0.00"));
    };
    DS_Baixa = Fonte(this, "DS_Baixa", Q_Baixa);

    // The receipt currencies: the configuration and, in movement order, the currencies other
    // than the national one in which the title's settlement lines were received.
    Q_ConfigOrlex =
        NovaConsulta(this, "Q_ConfigOrlex",
                     {QStringLiteral("SELECT CFG.CONTA_MOEDA_INTERNACIONAL, R.MOEDA_RECEBIMENTO"),
                      QStringLiteral("  FROM ORLEX.CONFIG_ORLEX CFG"),
                      QStringLiteral("  LEFT JOIN ORLEX_FIN.RECEBIMENTO_TITULO R"),
                      QStringLiteral("    ON R.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
                      QStringLiteral("   AND R.MOEDA_RECEBIMENTO <> CFG.MOEDA_NACIONAL"),
                      QStringLiteral(" ORDER BY R.SEQUENCIAL_MOVIMENTO_BANCARIO")});

    // The net settled sums per currency.
    const QString rtN = QStringLiteral(
        "NVL((SELECT SUM(R.VALOR_LIQUIDO) FROM ORLEX_FIN.RECEBIMENTO_TITULO R"
        " WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
        " AND R.MOEDA_RECEBIMENTO = CFG.MOEDA_NACIONAL), 0)"
        " + NVL((SELECT SUM(C.VALOR_LIQUIDO) FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE C"
        " WHERE C.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
        " AND NVL(C.MOEDA_RECEBIMENTO, -1) <> NVL(CFG.MOEDA_ESTRANGEIRA1, -2)"
        " AND NVL(C.MOEDA_RECEBIMENTO, -1) <> NVL(CFG.MOEDA_ESTRANGEIRA2, -2)), 0)");
    // The two different defaults keep an absent value from matching another absent value. A title
    // without index against an unset currency compares -1 with -2, which is false, where plain
    // nulls would give neither true nor false.
    const QString indiceEstrangeiro =
        QStringLiteral("(NVL(T.CODIGO_INDICE, -1) = NVL(CFG.MOEDA_ESTRANGEIRA1, -2)"
                       " OR NVL(T.CODIGO_INDICE, -1) = NVL(CFG.MOEDA_ESTRANGEIRA2, -2))");
    // Builds the settled total for foreign currency n, "1" or "2", as a piece of SQL. One text
    // serves both columns, so a change made here applies to VALOR_LIQUIDO_E1 and VALOR_LIQUIDO_E2
    // together. Invoice settlements carry no receipt currency in this sum; they count when the
    // title's own index is that currency.
    auto estrangeira = [&](const QString &n) {
        const QString linhas =
            QStringLiteral(
                "(NVL((SELECT SUM(R.VALOR_LIQUIDO) FROM ORLEX_FIN.RECEBIMENTO_TITULO R"
                " WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
                " AND R.MOEDA_RECEBIMENTO = CFG.MOEDA_ESTRANGEIRA%1), 0)"
                " + NVL((SELECT SUM(C.VALOR_LIQUIDO) FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE C"
                " WHERE C.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
                " AND C.MOEDA_RECEBIMENTO = CFG.MOEDA_ESTRANGEIRA%1), 0)"
                " + CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA%1 THEN"
                " NVL((SELECT SUM(F.VALOR_LIQUIDO) FROM ORLEX_FIN.RECEBIMENTO_FATURA F"
                " WHERE F.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER), 0) ELSE 0 END)")
                .arg(n);
        // Totals the lines received in the currency that ReabrePaginas finds for slot n. When that
        // slot is empty the parameter is null, the comparison matches no row, and NVL turns the
        // missing sum into 0.
        const QString recebidas =
            QStringLiteral("NVL((SELECT SUM(R.VALOR_LIQUIDO) FROM ORLEX_FIN.RECEBIMENTO_TITULO R"
                           " WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
                           " AND R.MOEDA_RECEBIMENTO = :MOEDA_INTERNACIONAL%1), 0)")
                .arg(n);
        // With the international account setting at 0 the sum by configured currency is used, and
        // the sum by received currency steps in when the first is 0. Sums of 200 and 150 give 200,
        // while 0 and 150 give 150. With the setting on, the received currency alone counts. Both
        // texts go into a single arg call, so each marker is replaced in one pass, and %1 may
        // appear twice.
        return QStringLiteral("CASE WHEN NVL(CFG.CONTA_MOEDA_INTERNACIONAL, 0) = 0 THEN"
                              " CASE WHEN %1 = 0 THEN %2 ELSE %1 END ELSE %2 END")
            .arg(linhas, recebidas);
    };
    // Gives one row per title. VALOR_LIQUIDO_N adds the national receipts, the invoice settlements
    // tied to an exchange contract, and the remaining invoice settlements unless the title's index
    // is foreign. For a title in another currency a contract movement is converted and rounded:
    // 100 at a rate of 5.1234 adds 512.34. In VALOR_LIQUIDO_DOLAR, NULLIF turns a quotation of 0
    // into null, so the division yields null instead of an error and SUM passes over it.
    Q_Resumo = NovaConsulta(
        this, "Q_Resumo",
        {QStringLiteral("SELECT /*PRG# 4052*/"),
         QStringLiteral("       ") + rtN,
         QStringLiteral("       + NVL((SELECT SUM(CASE WHEN NVL(T.CODIGO_INDICE, "
                        "CFG.MOEDA_NACIONAL) <> CFG.MOEDA_NACIONAL"),
         QStringLiteral(
             "                              THEN ROUND(MC.VALOR * MC.TAXA_CONVERSAO, 2)"),
         QStringLiteral("                              ELSE F.VALOR_LIQUIDO END)"),
         QStringLiteral("                FROM ORLEX_FIN.RECEBIMENTO_FATURA F"),
         QStringLiteral("                JOIN ORLEX_FIN.MOVIMENTO_CONTRATO_CAMBIO MC"),
         QStringLiteral("                  ON MC.SEQUENCIAL_RECEBIMENTO_FATURA = "
                        "F.SEQUENCIAL_RECEBIMENTO_FATURA"),
         QStringLiteral(
             "               WHERE F.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER), 0)"),
         QStringLiteral("       + CASE WHEN ") + indiceEstrangeiro + QStringLiteral(" THEN 0 ELSE"),
         QStringLiteral(
             "         NVL((SELECT SUM(F.VALOR_LIQUIDO) FROM ORLEX_FIN.RECEBIMENTO_FATURA F"),
         QStringLiteral(
             "               WHERE F.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"),
         QStringLiteral("                 AND NOT EXISTS (SELECT 1 FROM "
                        "ORLEX_FIN.MOVIMENTO_CONTRATO_CAMBIO MC"),
         QStringLiteral("                      WHERE MC.SEQUENCIAL_RECEBIMENTO_FATURA = "
                        "F.SEQUENCIAL_RECEBIMENTO_FATURA)), 0)"),
         QStringLiteral("         END VALOR_LIQUIDO_N,"),
         QStringLiteral("       ") + estrangeira(QStringLiteral("1")) +
             QStringLiteral(" VALOR_LIQUIDO_E1,"),
         QStringLiteral("       ") + estrangeira(QStringLiteral("2")) +
             QStringLiteral(" VALOR_LIQUIDO_E2,"),
         QStringLiteral("       ") + rtN,
         QStringLiteral("       + CASE WHEN ") + indiceEstrangeiro + QStringLiteral(" THEN 0 ELSE"),
         QStringLiteral(
             "         NVL((SELECT SUM(CASE WHEN NVL(T.CODIGO_INDICE, 1) = 1 THEN F.VALOR_LIQUIDO"),
         QStringLiteral("                              ELSE NVL(MC.VALOR, F.VALOR_LIQUIDO / "
                        "NULLIF(F.VALOR_COTACAO, 0)) END)"),
         QStringLiteral("                FROM ORLEX_FIN.RECEBIMENTO_FATURA F"),
         QStringLiteral("                LEFT JOIN ORLEX_FIN.MOVIMENTO_CONTRATO_CAMBIO MC"),
         QStringLiteral("                  ON MC.SEQUENCIAL_RECEBIMENTO_FATURA = "
                        "F.SEQUENCIAL_RECEBIMENTO_FATURA"),
         QStringLiteral(
             "               WHERE F.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER), 0)"),
         QStringLiteral("         END VALOR_LIQUIDO_DOLAR"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
         QStringLiteral("  CROSS JOIN ORLEX.CONFIG_ORLEX CFG"),
         QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE")});
    // All four totals are formatted alike, with thousands separators and two decimals, so 1234.5
    // shows two decimal places and a grouped thousand.
    Q_Resumo->AfterOpen = [](TDataSet *d) {
        Formato(d,
                {"VALOR_LIQUIDO_N", "VALOR_LIQUIDO_E1", "VALOR_LIQUIDO_E2", "VALOR_LIQUIDO_DOLAR"},
                QStringLiteral(",0.00"));
    };
    DS_Resumo = Fonte(this, "DS_Resumo", Q_Resumo);

    // Takes two parameters, the bordero and the title, because the portfolio shown is the title's
    // current one and not one stored in the bordero. That portfolio comes through an inner join,
    // so a title without a current portfolio gives no row, and ReabrePaginas then hides the page.
    // Bank, factoring, account and product are optional and use LEFT JOIN.
    Q_Bordero = NovaConsulta(
        this, "Q_Bordero",
        {QStringLiteral("SELECT B.SEQUENCIAL_BORDERO, B.DATA, B.CODIGO_CARTEIRA || ' ' || "
                        "CA.DESCRICAO CARTEIRA,"),
         QStringLiteral("       (SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER X"),
         QStringLiteral(
             "         WHERE X.SEQUENCIAL_BORDERO = B.SEQUENCIAL_BORDERO) QUANTIDADE_TITULOS,"),
         QStringLiteral("       CASE WHEN B.CODIGO_FACTORING IS NULL THEN NULL"),
         QStringLiteral("            ELSE B.CODIGO_FACTORING || ' ' || FA.NOME END FACTORING,"),
         QStringLiteral("       B.TAXA, B.CUSTO_REGISTRO,"),
         QStringLiteral("       CASE WHEN B.CODIGO_BANCO IS NULL THEN NULL ELSE B.CODIGO_BANCO || "
                        "' ' || BA.NOME END BANCO,"),
         QStringLiteral("       CASE WHEN AG.CODIGO_AGENCIA IS NULL THEN NULL"),
         QStringLiteral("            ELSE 'Agência: ' || AG.CODIGO_AGENCIA || ' ' || CC.NOME END "
                        "CONTA_CORRENTE,"),
         QStringLiteral("       CASE WHEN PF.ID_PRODUTO_FINANCEIRO IS NULL THEN NULL"),
         QStringLiteral("            ELSE PF.ID_PRODUTO_FINANCEIRO || ' - ' || PF.DESCRICAO END "
                        "PRODUTO_FINANCEIRO,"),
         QStringLiteral(
             "       B.VALOR_BRUTO, 0 TAXA_BANCO, B.JUROS, B.TARIFA, B.RECOMPRA, B.OUTRAS_TAXAS,"),
         QStringLiteral("       NVL(B.VALOR_LIQUIDO, 0) VALOR_LIQUIDO, B.CODIGO_EMPRESA_COLIGADA,"),
         QStringLiteral("       B.CODIGO_BANCO CODIGO_BANCO_BORDERO, B.CODIGO_FACTORING "
                        "CODIGO_FACTORING_BORDERO"),
         QStringLiteral("  FROM ORLEX_FIN.BORDERO B"),
         QStringLiteral("  JOIN ORLEX_FIN.CARTEIRA CA ON CA.CODIGO_CARTEIRA = "
                        "ORLEX_FIN.CARTEIRA_ATUAL(:CHAVE)"),
         QStringLiteral(
             "  LEFT JOIN ORLEX_FIN.FACTORING FA ON FA.CODIGO_FACTORING = B.CODIGO_FACTORING"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.BANCO BA ON BA.CODIGO_BANCO = B.CODIGO_BANCO"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CC"),
         QStringLiteral("    ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE"),
         QStringLiteral(
             "  LEFT JOIN ORLEX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.PRODUTO_FINANCEIRO PF"),
         QStringLiteral("    ON PF.ID_PRODUTO_FINANCEIRO = B.ID_PRODUTO_FINANCEIRO"),
         QStringLiteral(" WHERE B.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO")});
    // The # places are optional digits and the 0 places are fixed, so a rate of 0.5 still shows a
    // leading zero and two decimals.
    Q_Bordero->AfterOpen = [](TDataSet *d) {
        Formato(d,
                {"TAXA", "CUSTO_REGISTRO", "VALOR_BRUTO", "TAXA_BANCO", "JUROS", "TARIFA",
                 "RECOMPRA", "OUTRAS_TAXAS", "VALOR_LIQUIDO"},
                QStringLiteral("##,###,##0.00"));
    };
    DS_Bordero = Fonte(this, "DS_Bordero", Q_Bordero);

    // Finds the conversions in which the title took part on either side. DISTINCT is needed
    // because one conversion can have several items naming the same title.
    Q_Conversao = NovaConsulta(
        this, "Q_Conversao",
        {QStringLiteral(
             "SELECT DISTINCT SEQUENCIAL_CONVERSAO FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER"),
         QStringLiteral(
             " WHERE SEQUENCIAL_TITULO_ORIGEM = :CHAVE OR SEQUENCIAL_TITULO_DESTINO = :CHAVE"),
         QStringLiteral(" ORDER BY SEQUENCIAL_CONVERSAO")});
    // Has no parameter of its own: it reads the conversion numbers from ORLEX.CLAUSULA_IN under
    // key 50, which PaginaMudou clears and fills just before opening it. Opened at another moment
    // it would show whatever that list last held. The 50 here and the 50 in PaginaMudou must stay
    // the same.
    Q_Origem = NovaConsulta(
        this, "Q_Origem",
        {QStringLiteral("SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER, IX.DESCRICAO "
                        "DESCRICAO_INDICE,"),
         QStringLiteral("       ET.CODIGO_ESPECIE, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR"),
         QStringLiteral("  FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER I"),
         QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = "
                        "I.SEQUENCIAL_TITULO_ORIGEM"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.INDICE IX ON IX.CODIGO_INDICE = T.CODIGO_INDICE"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ET"),
         QStringLiteral("    ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
         QStringLiteral(" WHERE I.SEQUENCIAL_CONVERSAO IN (SELECT C.NUMERO FROM ORLEX.CLAUSULA_IN "
                        "C WHERE C.CHAVE = 50)"),
         QStringLiteral(" ORDER BY T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER")});
    Q_Origem->AfterOpen = [](TDataSet *d) { Formato(d, {"VALOR"}, QStringLiteral(",0.00")); };
    DS_Origem = Fonte(this, "DS_Origem", Q_Origem);
    // Unlike the origins, which cover every conversion in the list, the destinations are those of
    // a single conversion passed as a parameter.
    Q_Destino = NovaConsulta(
        this, "Q_Destino",
        {QStringLiteral(
             "SELECT T.CODIGO_EMPRESA_LOCAL, T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER,"),
         QStringLiteral(
             "       IX.DESCRICAO DESCRICAO_INDICE, ET.CODIGO_ESPECIE, T.NUMERO_TITULO,"),
         QStringLiteral("       T.DATA_VENCIMENTO, T.VALOR"),
         QStringLiteral("  FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER I"),
         QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = "
                        "I.SEQUENCIAL_TITULO_DESTINO"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.INDICE IX ON IX.CODIGO_INDICE = T.CODIGO_INDICE"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ET"),
         QStringLiteral("    ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
         QStringLiteral(" WHERE I.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO"),
         QStringLiteral(" ORDER BY T.SEQUENCIAL_TITULO_RECEBER")});
    Q_Destino->AfterOpen = [](TDataSet *d) { Formato(d, {"VALOR"}, QStringLiteral(",0.00")); };
    DS_Destino = Fonte(this, "DS_Destino", Q_Destino);

    // Starts from the items of type 'B' that contain this title and brings in all the titles of
    // those items, so the title shown appears among its companions. A title in no such item gives
    // an empty grid.
    Q_OrigemSerasa = NovaConsulta(
        this, "Q_OrigemSerasa",
        {QStringLiteral("SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER, IX.DESCRICAO "
                        "DESCRICAO_INDICE,"),
         QStringLiteral("       ET.CODIGO_ESPECIE, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR"),
         QStringLiteral("  FROM ORLEX_FIN.SERASA_PEFIN_ITEM_DOCUMENTO D"),
         QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = "
                        "D.SEQUENCIAL_TITULO_RECEBER"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.INDICE IX ON IX.CODIGO_INDICE = T.CODIGO_INDICE"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ET"),
         QStringLiteral("    ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
         QStringLiteral(" WHERE D.ID_SERASA_PEFIN_ITEM IN (SELECT DI.ID_SERASA_PEFIN_ITEM"),
         QStringLiteral("          FROM ORLEX_FIN.SERASA_PEFIN_ITEM_DOCUMENTO DI"),
         QStringLiteral("          JOIN ORLEX_FIN.SERASA_PEFIN_ITEM IT ON IT.ID_SERASA_PEFIN_ITEM "
                        "= DI.ID_SERASA_PEFIN_ITEM"),
         QStringLiteral("         WHERE DI.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
         QStringLiteral("           AND IT.INDICADOR_TIPO_COMUNICADO = 'B')"),
         QStringLiteral(" ORDER BY T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER")});
    Q_OrigemSerasa->AfterOpen = [](TDataSet *d) { Formato(d, {"VALOR"}, QStringLiteral(",0.00")); };
    DS_OrigemSerasa = Fonte(this, "DS_OrigemSerasa", Q_OrigemSerasa);
    // EXISTS is used instead of a join so that an item covering several documents still gives one
    // row per boleto.
    Q_BoletoSerasa = NovaConsulta(
        this, "Q_BoletoSerasa",
        {QStringLiteral(
             "SELECT IT.CODIGO_EMPRESA, IT.DATA_EMISSAO, IT.DATA_VENCIMENTO, IT.VALOR_BOLETO,"),
         QStringLiteral("       IT.ID_ESPECIE_COBRANCA, IT.ID_SERASA_PEFIN_ITEM, "
                        "IT.SEQUENCIAL_TITULO_GERADO,"),
         QStringLiteral("       IT.NUMERO_TITULO, IT.NUMERO_TITULO_BANCO, IT.DATA_BASE,"),
         QStringLiteral("       P.DATA_FECHAMENTO, P.USUARIO_FECHAMENTO, P.NUMERO_REMESSA"),
         QStringLiteral("  FROM ORLEX_FIN.SERASA_PEFIN_ITEM IT"),
         QStringLiteral(
             "  JOIN ORLEX_FIN.SERASA_PEFIN P ON P.ID_SERASA_PEFIN = IT.ID_SERASA_PEFIN"),
         QStringLiteral(" WHERE IT.INDICADOR_TIPO_COMUNICADO = 'B'"),
         QStringLiteral("   AND EXISTS (SELECT 1 FROM ORLEX_FIN.SERASA_PEFIN_ITEM_DOCUMENTO D"),
         QStringLiteral("                WHERE D.ID_SERASA_PEFIN_ITEM = IT.ID_SERASA_PEFIN_ITEM"),
         QStringLiteral("                  AND D.SEQUENCIAL_TITULO_RECEBER = :CHAVE)"),
         QStringLiteral(" ORDER BY IT.ID_SERASA_PEFIN_ITEM")});
    Q_BoletoSerasa->SetCachedUpdates(true);
    Q_BoletoSerasa->AfterOpen = [](TDataSet *d) {
        Formato(d, {"VALOR_BOLETO"}, QStringLiteral(",0.00"));
    };
    DS_BoletoSerasa = Fonte(this, "DS_BoletoSerasa", Q_BoletoSerasa);

    qryTituloReceberBoleto = NovaConsulta(
        this, "qryTituloReceberBoleto",
        {QStringLiteral(
             "SELECT /*PRG# 4050*/ B.ID_TITULO_RECEBER_BOLETO, B.SEQUENCIAL_TITULO_RECEBER,"),
         QStringLiteral("       B.BOLETO_IMPRESSO, B.NOME_ARQUIVO, B.USUARIO_CRIACAO, "
                        "B.DATA_CRIACAO, B.ORIGEM,"),
         QStringLiteral("       B.VALOR_BOLETO, B.JUSTIFICATIVA,"),
         QStringLiteral("       CASE WHEN B.ORIGEM = 'A' THEN 'Faturamento' ELSE 'Manual' END "
                        "DESCRICAO_ORIGEM"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER_BOLETO B"),
         QStringLiteral(" WHERE B.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
         QStringLiteral(" ORDER BY B.DATA_CRIACAO DESC")});
    // Binds the title's key at each opening, as Q_Instrucao does, so closing and opening is enough
    // to refresh the list after a boleto has been added.
    qryTituloReceberBoleto->BeforeOpen = [this](TDataSet *) {
        qryTituloReceberBoleto->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
            ->SetValue(MainTable->FieldByName(QStringLiteral("CHAVE"))->Value());
    };
    qryTituloReceberBoleto->AfterOpen = [](TDataSet *d) {
        Formato(d, {"VALOR_BOLETO"}, QStringLiteral(",0.00"));
    };
    DS_TituloReceberBoleto = Fonte(this, "DS_TituloReceberBoleto", qryTituloReceberBoleto);

    // The representative is joined with LEFT JOIN, so a commission whose representative is not
    // registered still appears, with an empty name.
    Q_Comissao = NovaConsulta(
        this, "Q_Comissao",
        {QStringLiteral("SELECT A.ID_CONTA_CORRENTE_AGENTE, A.CODIGO_EMPRESA, A.DATA_CRIACAO, "
                        "A.DATA_LIBERACAO,"),
         QStringLiteral("       A.STATUS, A.CODIGO_ESPECIE_COMISSAO, A.DESCRICAO_ESPECIE_COMISSAO, "
                        "A.DOCUMENTO,"),
         QStringLiteral("       A.VALOR_BASE, A.ALIQUOTA, A.VALOR_COMISSAO, A.TIPO_COMISSAO,"),
         QStringLiteral("       A.DESCRICAO_TIPO_COMISSAO, A.OPERACAO, A.PEDIDO, "
                        "A.CODIGO_INSTRUCAO_COBRANCA,"),
         QStringLiteral(
             "       A.DESCRICAO_INSTRUCAO, A.NUMERO_TITULO_PAGAR, A.EMISSAO_TITULO_PAGAR,"),
         QStringLiteral("       A.VENCIMENTO_TITULO_PAGAR, A.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL"),
         QStringLiteral("  FROM ORLEX_FIN.V_TITULO_CONTA_CORRENTE_AGENTE A"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = "
                        "A.CODIGO_REPRESENTANTE"),
         QStringLiteral(" WHERE A.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
         QStringLiteral(" ORDER BY A.DATA_CRIACAO, A.ID_CONTA_CORRENTE_AGENTE")});
    Q_Comissao->AfterOpen = [](TDataSet *d) {
        Formato(d, {"VALOR_BASE", "VALOR_COMISSAO"}, QStringLiteral(",0.00"));
    };
    DS_Comissao = Fonte(this, "DS_Comissao", Q_Comissao);
    Q_HistCancelamentoBaixa = NovaConsulta(
        this, "Q_HistCancelamentoBaixa",
        {QStringLiteral(
             "SELECT SEQUENCIAL_TITULO_RECEBER, DATA_CANCELAMENTO, USUARIO, DATA_BAIXA, VALOR"),
         QStringLiteral("  FROM ORLEX_FIN.V_CANCELAMENTO_TIT_RECEBER"),
         QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
         QStringLiteral(" ORDER BY DATA_CANCELAMENTO DESC")});
    // This query is opened with the title in ReabrePaginas and not on the page change, so the page
    // shows the cancellations as they stood when the title was last reopened.
    Q_HistCancelamentoBaixa->AfterOpen = [](TDataSet *d) {
        Formato(d, {"VALOR"}, QStringLiteral(",0.00"));
    };
    DS_HistCancelamentoBaixa = Fonte(this, "DS_HistCancelamentoBaixa", Q_HistCancelamentoBaixa);
    // The titles a conversion of this title carried its commissions to.
    Q_Comissao_Transferida = NovaConsulta(
        this, "Q_Comissao_Transferida",
        {QStringLiteral("SELECT DISTINCT T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER"),
         QStringLiteral("  FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER O"),
         QStringLiteral("  JOIN ORLEX_FIN.ITEM_CONVERSAO_RECEBER D ON D.SEQUENCIAL_CONVERSAO = "
                        "O.SEQUENCIAL_CONVERSAO"),
         QStringLiteral("  JOIN ORLEX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = "
                        "D.SEQUENCIAL_TITULO_DESTINO"),
         QStringLiteral(" WHERE O.SEQUENCIAL_TITULO_ORIGEM = :CHAVE"),
         QStringLiteral("   AND T.SEQUENCIAL_TITULO_RECEBER <> :CHAVE"),
         QStringLiteral("   AND EXISTS (SELECT 1 FROM ORLEX_FIN.RECEBIMENTO_FATURA F"),
         QStringLiteral("                 JOIN ORLEX_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = "
                        "F.CODIGO_TIPO_BAIXA"),
         QStringLiteral(
             "                WHERE F.SEQUENCIAL_TITULO_RECEBER = O.SEQUENCIAL_TITULO_ORIGEM"),
         QStringLiteral("                  AND TB.GERAR_ESTORNO_COMISSAO = 2"),
         QStringLiteral("               UNION ALL"),
         QStringLiteral("               SELECT 1 FROM ORLEX_FIN.RECEBIMENTO_TITULO R"),
         QStringLiteral("                 JOIN ORLEX_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = "
                        "R.CODIGO_TIPO_BAIXA"),
         QStringLiteral(
             "                WHERE R.SEQUENCIAL_TITULO_RECEBER = O.SEQUENCIAL_TITULO_ORIGEM"),
         QStringLiteral("                  AND TB.GERAR_ESTORNO_COMISSAO = 2)"),
         QStringLiteral(" ORDER BY T.SEQUENCIAL_TITULO_RECEBER")});
}

// The pages' handlers, bound to their controls once the layout is read (the screen's handler
// table is the lifecycle's), and the page change chained to the screen's.
void TF_Titulo_Receber_Novo_Detalhe::LigaPaginas()
{
    // ReabrePaginas comes here on each run, but the links must be made once. A second pass would
    // take the page-change handler installed below for the screen's own and wrap it again, so each
    // page change would run PaginaMudou twice.
    if (PaginasLigadas)
        return;
    PaginasLigadas = true;
    // Takes a pointer to a member function and stores a call to it on this form as the control's
    // click handler. A handler set on the control earlier is replaced, not chained.
    auto liga = [this](TControl *c, void (TF_Titulo_Receber_Novo_Detalhe::*h)(TObject *)) {
        c->OnClick = [this, h](TObject *s) { (this->*h)(s); };
    };
    liga(b_add_instrucao, &TF_Titulo_Receber_Novo_Detalhe::b_add_instrucaoClick);
    liga(b_mod_Instrucao, &TF_Titulo_Receber_Novo_Detalhe::b_mod_InstrucaoClick);
    liga(b_del_instrucao, &TF_Titulo_Receber_Novo_Detalhe::b_del_instrucaoClick);
    liga(b_add_pagar, &TF_Titulo_Receber_Novo_Detalhe::b_add_pagarClick);
    liga(b_modifica_pagar, &TF_Titulo_Receber_Novo_Detalhe::b_modifica_pagarClick);
    liga(b_exclui_pagar, &TF_Titulo_Receber_Novo_Detalhe::b_exclui_pagarClick);
    liga(b_add_adiciona, &TF_Titulo_Receber_Novo_Detalhe::b_add_adicionaClick);
    liga(b_Mod_Comentario, &TF_Titulo_Receber_Novo_Detalhe::b_Mod_ComentarioClick);
    liga(b_Del_comentario, &TF_Titulo_Receber_Novo_Detalhe::b_Del_comentarioClick);
    DBGridInstrucao->OnDblClick = [this](TObject *s) { DBGridInstrucaoDblClick(s); };
    DBGridComentario->OnDblClick = [this](TObject *s) { DBGridComentarioDblClick(s); };
    DBGridInstrucao->SetPopupMenu(PopupInstrucao);
    // Each closure holds its own copy of the grid pointer, so a click on a title sorts the grid it
    // belongs to.
    for (TDBGrid *g : {DBGridInstrucao, DBGridBaixa, DBGridObservacao})
        g->OnTitleClick = [g](TColumn *c) { OrdenaGrid(g, c); };
    // The screen's handler is copied before it is replaced, since the closure would otherwise end
    // up calling itself. The order is part of the contract: PaginaMudou loads the page, the
    // screen's handler applies its rules, and PaginaMudouDepois has the last word on the buttons.
    // The copy can be empty and is tested before the call.
    const TNotifyEvent mudou = PageControl1->OnChange;
    PageControl1->OnChange = [this, mudou](TObject *s) {
        PaginaMudou();
        if (mudou)
            mudou(s);
        PaginaMudouDepois();
    };
    // The boleto and complementary parts link their own controls under the same once-only flag.
    LigaBoleto();
    LigaComplementar();
}

// ---- Showing -------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::ReabrePaginas()
{
    // The handlers must be in place before the first page is shown; later calls return at once.
    LigaPaginas();
    const QVariant chave = MainTable->FieldByName(QStringLiteral("CHAVE"))->Value();
    // Closes the query first so that the new parameter value takes effect when it is opened. A
    // null parameter name is for the queries that bind their own key in BeforeOpen.
    auto reabre = [&](TQuery *q, const char *parametro, const QVariant &valor) {
        q->Close();
        if (parametro)
            q->ParamByName(QLatin1String(parametro))->SetValue(valor);
        q->Open();
    };
    reabre(Q_Baixa, "CHAVE", chave);
    // Needs two parameters, so it is opened step by step instead of through reabre. A title
    // outside any bordero passes null, which matches no row.
    Q_Bordero->Close();
    Q_Bordero->ParamByName(QStringLiteral("SEQUENCIAL_BORDERO"))
        ->SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_BORDERO"))->Value());
    Q_Bordero->ParamByName(QStringLiteral("CHAVE"))->SetValue(chave);
    Q_Bordero->Open();
    // The page exists just for titles in a bordero. The test needs the query open, so it follows
    // the opening.
    TabSheet4->SetTabVisible(!Q_Bordero->IsEmpty());
    // Reads the row just opened, to choose between bank and factoring.
    MarcaBordero();
    reabre(Q_Instrucao, nullptr, {});
    reabre(Q_Observacao, "SEQUENCIAL", chave);
    // A setting that is empty or not a number converts to 0, which hides the page.
    TabSheet3->SetTabVisible(PegaConfiguracao(QStringLiteral("CODIGO_COOPERATIVA")).toDouble() > 0);
    // Must come before Q_Resumo, whose currency parameters are taken from these rows.
    reabre(Q_ConfigOrlex, "CHAVE", chave);
    // Cleared first, so that a title with no foreign receipts does not inherit the currencies of
    // the title shown before it.
    MoedaInternacional1 = QVariant();
    MoedaInternacional2 = QVariant();
    // Fills the two slots with the first currencies found, in the order of the bank movements.
    // Receipts in currencies 3, 5 and 7 give 3 and 5, and the third is not used by the summary.
    for (Q_ConfigOrlex->First(); !Q_ConfigOrlex->Eof(); Q_ConfigOrlex->Next()) {
        const QVariant moeda =
            Q_ConfigOrlex->FieldByName(QStringLiteral("MOEDA_RECEBIMENTO"))->Value();
        // The LEFT JOIN returns the configuration row with a null currency when the title has no
        // foreign receipt, and such a row must not take a slot.
        if (moeda.isNull())
            continue;
        if (MoedaInternacional1.isNull())
            MoedaInternacional1 = moeda;
        else if (MoedaInternacional2.isNull())
            MoedaInternacional2 = moeda;
    }
    // The loop has left the cursor at the end; LayoutResumoMoeda reads the account setting from
    // the current row, so the cursor goes back to the start.
    Q_ConfigOrlex->First();
    // Null currencies are passed on as they are, and the sums they control come out as 0.
    Q_Resumo->Close();
    Q_Resumo->ParamByName(QStringLiteral("CHAVE"))->SetValue(chave);
    Q_Resumo->ParamByName(QStringLiteral("MOEDA_INTERNACIONAL1"))->SetValue(MoedaInternacional1);
    Q_Resumo->ParamByName(QStringLiteral("MOEDA_INTERNACIONAL2"))->SetValue(MoedaInternacional2);
    Q_Resumo->Open();
    // The commissions and cancelled settlements follow the title shown.
    reabre(Q_Comissao, "CHAVE", chave);
    reabre(Q_HistCancelamentoBaixa, "CHAVE", chave);
    // Depends on the currency slots and on Q_ConfigOrlex, both ready by now. Moved further up, it
    // would lay out the summary with the previous title's currencies.
    LayoutResumoMoeda();
    reabre(qryTituloReceberBoleto, nullptr, {});
    MostraCifrasMoedaNacional();
    reabre(Q_Comentario, "CHAVE", chave);
    // The comment dialog is created at the first opening and kept for the following titles until
    // LiberaPaginas removes it.
    if (!F_Acompanhamento_Titulo_Receber)
        F_Acompanhamento_Titulo_Receber = TF_Acompanhamento_Titulo_Receber::Create(this);
    // Comes after the boleto list has been reopened, so the supplier restriction is applied to the
    // state just loaded.
    BloqueiaBotoesBoletoSupplier();
    // The alignment is undone before the height, because a panel aligned to its whole parent takes
    // its size from the parent and would not keep a height of 0. The commission grid returns to
    // its place until PaginaMudou finds transferred commissions.
    pnlComissaoTransferida->SetAlign(alNone);
    pnlComissaoTransferida->SetHeight(0);
    pnlComissaoTransferida->SetVisible(false);
    DBGridComissao->SetVisible(true);
}

bool TF_Titulo_Receber_Novo_Detalhe::TemBaixas() const
{
    // Answers false, without touching the rows, when the query has not been created or is closed,
    // so it can be asked before ReabrePaginas has run.
    return Q_Baixa && Q_Baixa->Active() && !Q_Baixa->IsEmpty();
}

// Inside the title's transaction: the row being typed posted, the observations written.
void TF_Titulo_Receber_Novo_Detalhe::GravaObservacoes()
{
    if (!Q_Observacao || !Q_Observacao->Active())
        return;
    // The open row is posted first, since ApplyUpdates sends posted rows. That post also runs
    // AfterPost, so a row without day or value is dropped here and does not reach the table.
    if (Q_Observacao->State() == dsEdit || Q_Observacao->State() == dsInsert)
        Q_Observacao->Post();
    // The rows stay marked as pending in the cache; GravaTitulo clears the marks with
    // CommitUpdates once the title's save has come back without an error.
    Q_Observacao->ApplyUpdates();
}

void TF_Titulo_Receber_Novo_Detalhe::LiberaPaginas()
{
    // The pointers are set to null after the delete because they outlive the windows.
    // ReabrePaginas tests the comment dialog's pointer and creates the window again, while the
    // instruction dialog is created in CriaPaginas.
    delete F_Titulo_Receber_Novo_Detalhe_Instrucao;
    F_Titulo_Receber_Novo_Detalhe_Instrucao = nullptr;
    delete F_Acompanhamento_Titulo_Receber;
    F_Acompanhamento_Titulo_Receber = nullptr;
}

// The title saved by a page action: the title and its observations in one transaction (in
// return mode a piece of the wizard's), then in edit again.
void TF_Titulo_Receber_Novo_Detalhe::GravaTituloPagina()
{
    // The choice decides who ends the transaction: normally this save confirms it, and in return
    // mode the work is left open for the wizard to confirm or undo as a whole.
    GravaTitulo(EmDevolucao() ? orlex::frame::TFimEscrita::NoTrabalhoAberto
                              : orlex::frame::TFimEscrita::ConfirmaTransacao);
}

// The same, as a piece of the transaction a comment's save or delete holds open.
void TF_Titulo_Receber_Novo_Detalhe::GravaTituloNoTrabalho()
{
    // Leaves the transaction open, because the comment row still has to be written or confirmed by
    // its own save. The situation label is refreshed afterwards, as the title may have just
    // received another situation.
    GravaTitulo(orlex::frame::TFimEscrita::NoTrabalhoAberto);
    MostraSituacaoCobranca();
}

void TF_Titulo_Receber_Novo_Detalhe::GravaTitulo(orlex::frame::TFimEscrita fim)
{
    // Copied into the closure below, so the screen's own handler still runs as part of this save.
    const auto comitar = OnCommit;
    // The callback runs as part of the record's save. Action 0 writes the observations first, and
    // the screen's handler follows with the same action number, so it finds them already applied.
    // An error in either one leaves through GravaRegistro, and the lines after this call do not
    // run.
    orlex::frame::GravaRegistro(
        MainTable,
        [this, comitar](short acao) {
            if (acao == 0)
                GravaObservacoes();
            if (comitar)
                comitar(acao);
        },
        fim);
    // Placed after the save on purpose: if the save fails, the observations remain pending in the
    // cache and go out with the next attempt.
    if (Q_Observacao->Active())
        Q_Observacao->CommitUpdates();
    // Saving leaves the title in browse state, and the screen expects to go on typing in it.
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
}

// ---- Instructions --------------------------------------------------------------------------

// "Exclui" only for a line that went neither to the bank nor came back from it; "Modifica"
// unless the line is approved and approval applies to it.
void TF_Titulo_Receber_Novo_Detalhe::RegraInstrucao()
{
    // The query events can fire before the page's buttons are there, and then there is nothing to
    // switch.
    if (!b_del_instrucao)
        return;
    const bool linha = Q_Instrucao->Active() && !Q_Instrucao->IsEmpty();
    // Either mark is enough to block the deletion: a remittance number means the line was sent, a
    // return key means an answer was registered for it.
    const bool exclui = linha &&
                        Q_Instrucao->FieldByName(QStringLiteral("SEQUENCIAL_RETORNO"))->IsNull() &&
                        Q_Instrucao->FieldByName(QStringLiteral("NUMERO_REMESSA"))->IsNull();
    // Three separate reasons allow the change: approval is switched off in the configuration, the
    // instruction does not ask for it, or the line is not approved. With approval on, an
    // instruction that needs it and situation "A", the button is disabled; with another situation
    // it is enabled. The linha test comes first, so the fields are not read on an empty list.
    const bool modifica =
        linha &&
        (PegaConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() == 0 ||
         Q_Instrucao->FieldByName(QStringLiteral("NECESSITA_APROVACAO"))->AsInteger() != 1 ||
         Q_Instrucao->FieldByName(QStringLiteral("SITUACAO_APROVACAO"))->AsString() != u"A");
    // In consultation mode the three controls stay disabled whatever the line allows.
    const bool ativo = !ModoConsulta;
    b_del_instrucao->SetEnabled(ativo && exclui);
    ExcluiInstrucao1->SetEnabled(ativo && exclui);
    b_mod_Instrucao->SetEnabled(ativo && modifica);
}

void TF_Titulo_Receber_Novo_Detalhe::PreparaDialogoInstrucao()
{
    // Must run before each new, change or delete made through the dialog, which is one object
    // shared by the three. It makes the title be read again as part of the instruction's save,
    // since an instruction can alter the title, and it sets who ends the transaction according to
    // the present mode.
    auto *d = F_Titulo_Receber_Novo_Detalhe_Instrucao;
    d->OnCommit = [this](short) { RecarregaTituloReceber(); };
    d->FimEscrita = EmDevolucao() ? orlex::frame::TFimEscrita::NoTrabalhoAberto
                                  : orlex::frame::TFimEscrita::ConfirmaTransacao;
}

void TF_Titulo_Receber_Novo_Detalhe::DepoisInstrucao()
{
    // An instruction added or removed can change what the title allows, so the rules are applied
    // again before it returns to edit. A read-only title stays in browse state.
    AplicaRegrasInstrucao();
    if (MainTable->State() == dsBrowse && !MainTable->ReadOnly())
        MainTable->Edit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_add_instrucaoClick(TObject *)
{
    if (!b_add_instrucao->Enabled())
        return;
    // Pending changes of the title are saved before the dialog opens, because the instruction's
    // save reads the title again and would find the old values in the database. In return mode
    // this save is left out, and an unchanged title is not written at all.
    if (Editando()) {
        if (RegistroAlterado(MainTable) && !EmDevolucao())
            GravaTituloPagina();
        if (MainTable->State() == dsBrowse)
            MainTable->Edit();
    }
    PreparaDialogoInstrucao();
    F_Titulo_Receber_Novo_Detalhe_Instrucao->NovoRegistro(Q_Instrucao);
    // Looks at the title as it stands after the dialog. An updated value of exactly 0 sets the
    // flag, while a null value means unknown and does not. The flag is set here and not cleared.
    if (TField *f = MainTable->FindField(QStringLiteral("VALOR_ATUALIZADO")))
        if (!f->IsNull() && f->AsFloat() == 0)
            gerou_abatimento_integral = true;
    DepoisInstrucao();
}

void TF_Titulo_Receber_Novo_Detalhe::b_mod_InstrucaoClick(TObject *)
{
    if (!b_mod_Instrucao->Enabled() || Q_Instrucao->IsEmpty())
        return;
    // Here the title is saved whenever it is in edit, without first checking for changes.
    if (Editando())
        GravaTituloPagina();
    PreparaDialogoInstrucao();
    F_Titulo_Receber_Novo_Detalhe_Instrucao->AlteraRegistro(Q_Instrucao);
    // The title rules are not applied again, as they are after an addition or deletion: changing a
    // stored line writes just its remark.
    if (MainTable->State() == dsBrowse && !MainTable->ReadOnly())
        MainTable->Edit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_del_instrucaoClick(TObject *)
{
    if (!b_del_instrucao->Enabled() || Q_Instrucao->IsEmpty())
        return;
    // Fetches both permissions in one query: the user's general right to delete instructions, and
    // the right to this particular instruction. They are read at the moment of the click, so a
    // change in the user's registration takes effect without reopening the screen.
    auto q = NovaConsulta(
        {QStringLiteral("SELECT F.PERMITE_EXCLUIR_INSTRUCOES,"),
         QStringLiteral("       ORLEX_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(:CODIGO) "
                        "PERMISSAO_USUARIO"),
         QStringLiteral("  FROM ORLEX_RH.FUNCIONARIO F"),
         QStringLiteral(" WHERE F.USERNAME = :USUARIO")});
    q->ParamByName(QStringLiteral("CODIGO"))
        ->SetValue(Q_Instrucao->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->Value());
    q->ParamByName(QStringLiteral("USUARIO"))->SetValue(PegaUsuario().trimmed());
    q->Open();
    // A user with no employee row is refused in the same way as one whose flag is 0.
    if (q->IsEmpty() ||
        q->FieldByName(QStringLiteral("PERMITE_EXCLUIR_INSTRUCOES"))->AsInteger() == 0) {
        MessageDlg(QStringLiteral("Usuário não possui permissão para excluir a Instrução !"),
                   mtInformation, {mbOK}, 0);
        return;
    }
    // Checked second, so a user without the general right gets the general message and not the one
    // about this instruction.
    if (q->FieldByName(QStringLiteral("PERMISSAO_USUARIO"))->AsInteger() == 0) {
        MessageDlg(
            QStringLiteral("Operação não permitida! Usuário: \"") + PegaUsuario() +
                QStringLiteral(
                    "\", não tem permissão na instrução de cobrança.  Por favor, verifique!"),
            mtInformation, {mbOK}, 0);
        return;
    }
    PreparaDialogoInstrucao();
    // The deletion passes through Q_Instrucao's BeforeDelete, where VerificaInstrucaoAntesExcluir
    // can still refuse it by creation order or by origin.
    F_Titulo_Receber_Novo_Detalhe_Instrucao->ExcluiRegistro(Q_Instrucao);
    DepoisInstrucao();
}

void TF_Titulo_Receber_Novo_Detalhe::DBGridInstrucaoDblClick(TObject *)
{
    // Opens the remark window just for lines that have a remark, so a double click on other lines
    // does nothing.
    if (!Q_Instrucao->Active() || Q_Instrucao->IsEmpty() ||
        Q_Instrucao->FieldByName(QStringLiteral("OBSERVACAO"))->AsString().isEmpty())
        return;
    // The pointer frees the window on leaving the method, including when ShowModal ends with an
    // exception. The memo is locked because this window is for reading; changes go through the
    // instruction dialog.
    std::unique_ptr<TF_Titulo_Receber_Novo_Observacao_Instrucao> janela(
        TF_Titulo_Receber_Novo_Observacao_Instrucao::Create(this));
    janela->DBMemo1->SetReadOnly(true);
    janela->ShowModal();
}

namespace titulo_receber_paginas {
// Used by the checks before saving and before deleting, so both give the same explanation.
const QString MensagemDevolucao = QStringLiteral(
    "Esta instrução foi gerada através da uma devolução financeira, utilize este programa "
    "(Devolução Financeira) para efetuar a manutenção da instrução.");
}

// Last gate before a line enters the cache, for new lines and for changed remarks. It repeats the
// catalogue checks of the dialog's DBEdit1Exit because that method skips stored lines, so a user
// who has lost permission for an instruction cannot save even its remark. Each refusal ends in
// Abort, which cancels the post and leaves the typed values in the dialog.
void TF_Titulo_Receber_Novo_Detalhe::VerificaInstrucaoAntesGravar()
{
    auto *dialogo = F_Titulo_Receber_Novo_Detalhe_Instrucao;
    TField *codigo = Q_Instrucao->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"));
    // An empty code passes the dialog's exit check, which just clears the complement, so it is
    // caught here and the focus goes back to the code.
    if (codigo->IsNull()) {
        MessageDlg(QStringLiteral(
                       "É necessário informar uma instrução de cobrança! Por Favor verifique! ."),
                   mtError, {mbOK}, 0);
        if (dialogo->DBEdit1->CanFocus())
            dialogo->DBEdit1->SetFocus();
        Abort();
    }
    // Read from the catalogue again and not kept from the dialog, so the decision uses the
    // instruction as it stands at saving time.
    const orlex::receivables::InstrucaoCatalogo instrucao =
        orlex::receivables::LeInstrucaoCobranca(codigo->AsFloat());
    if (!instrucao.Existe)
        Recusa(QStringLiteral("A instrução de cobrança informada não é válida."));
    // Anything but a plain 1 from the permission refuses.
    if (!instrucao.Permitida())
        Recusa(orlex::receivables::MensagemSemPermissao(PegaUsuario(), instrucao.Descricao),
               mtInformation);
    // Tested after existence and permission, so this message appears just for an instruction the
    // user could otherwise use.
    if (instrucao.AlteraEspecie()) {
        Application->MessageBox(
            QStringLiteral(
                "ATENÇÃO: Instrução que altera a espécie de cobrança do titulo deverá ser "
                "cadastrada a partir do programa específico para inclusão de instruções -> "
                "\"Cadastro de Instruções\""),
            QStringLiteral(".:: Atenção ::."), MB_OK | MB_ICONWARNING);
        Abort();
    }
    // This column is calculated by the SELECT and would keep the old text until the query is run
    // again. Copying the remark by hand lets the grid show the new one at once.
    Q_Instrucao->FieldByName(QStringLiteral("OBSERVACAO_MOSTRAR"))
        ->SetValue(Q_Instrucao->FieldByName(QStringLiteral("OBSERVACAO"))->Value());
    // A line tied to an occurrence of a return is maintained in the return's own program, so it
    // cannot be changed from this page.
    if (!Q_Instrucao->FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"))->IsNull())
        Recusa(MensagemDevolucao);
    // The complement is required just when its field can take the focus, meaning the dialog has
    // opened it for typing. Instructions without complement have the field disabled and a dot
    // stored, so they pass on both counts.
    if (dialogo->DBEdit2->CanFocus() &&
        Q_Instrucao->FieldByName(QStringLiteral("COMPLEMENTO"))->AsString().trimmed().isEmpty())
        Recusa(QStringLiteral(
            "É necessário preencher o complemento para esta instrução! Por Favor verifique! ."));
}

// Instructions that update the title go in reverse order of creation; lines of a financial
// return stay.
void TF_Titulo_Receber_Novo_Detalhe::VerificaInstrucaoAntesExcluir()
{
    // Looks up two things at once: whether this line's instruction updates the title, and the
    // creation time of the title's newest line whose instruction does.
    auto q = NovaConsulta(
        {QStringLiteral("SELECT IC.ATUALIZA_TITULO,"),
         QStringLiteral("       (SELECT MAX(I2.DATA_CRIACAO) FROM ORLEX_FIN.INSTRUCAO_TITULO I2"),
         QStringLiteral("          JOIN ORLEX_FIN.INSTRUCAO_COBRANCA C2"),
         QStringLiteral(
             "            ON C2.CODIGO_INSTRUCAO_COBRANCA = I2.CODIGO_INSTRUCAO_COBRANCA"),
         QStringLiteral("         WHERE I2.SEQUENCIAL_TITULO_RECEBER = :TITULO"),
         QStringLiteral("           AND C2.ATUALIZA_TITULO = 1) ULTIMA"),
         QStringLiteral("  FROM ORLEX_FIN.INSTRUCAO_COBRANCA IC"),
         QStringLiteral(" WHERE IC.CODIGO_INSTRUCAO_COBRANCA = :CODIGO")});
    q->ParamByName(QStringLiteral("TITULO"))
        ->SetValue(Q_Instrucao->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value());
    q->ParamByName(QStringLiteral("CODIGO"))
        ->SetValue(Q_Instrucao->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->Value());
    q->Open();
    // The order matters just for instructions that update the title; others can be deleted at any
    // point. With two updating lines created at 10:00 and 11:00, deleting the 10:00 one is refused
    // because the newest is 11:00. Once the 11:00 line is gone the newest is 10:00, and the other
    // can go too.
    if (!q->IsEmpty() && q->FieldByName(QStringLiteral("ATUALIZA_TITULO"))->AsInteger() == 1) {
        TField *ultima = q->FieldByName(QStringLiteral("ULTIMA"));
        if (!ultima->IsNull() &&
            ultima->AsDateTime() !=
                Q_Instrucao->FieldByName(QStringLiteral("DATA_CRIACAO"))->AsDateTime())
            Recusa(QStringLiteral(
                "Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados "
                "do "
                "titulo devem ser excluídas de acordo com a ordem de criação das mesmas, a última "
                "criada deverá ser a primeira a ser excluída."));
    }
    // Tested after the order rule, so a line that fails both shows the order message.
    if (!Q_Instrucao->FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"))->IsNull())
        Recusa(MensagemDevolucao);
}

// ---- Observations --------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::b_add_pagarClick(TObject *)
{
    if (!b_add_pagar->Enabled())
        return;
    // The observation points to its title by key, so a title still being inserted is saved first
    // and the list is reopened with that key. In return mode the title is left for the wizard to
    // write, and the observation waits in the cache.
    if (Inserindo() && !EmDevolucao()) {
        GravaTituloPagina();
        Q_Observacao->Close();
        Q_Observacao->ParamByName(QStringLiteral("SEQUENCIAL"))
            ->SetValue(MainTable->FieldByName(QStringLiteral("CHAVE"))->Value());
        Q_Observacao->Open();
    }
    // Starts an empty row, which OnNewRecord fills with its key and the title's key. It is typed
    // straight into the grid, with no dialog.
    Q_Observacao->Append();
    if (DBGridObservacao->CanFocus())
        DBGridObservacao->SetFocus();
}

void TF_Titulo_Receber_Novo_Detalhe::b_modifica_pagarClick(TObject *)
{
    if (!b_modifica_pagar->Enabled() || Q_Observacao->IsEmpty())
        return;
    // The changed row stays in the cache and is written when the title is saved.
    Q_Observacao->Edit();
    if (DBGridObservacao->CanFocus())
        DBGridObservacao->SetFocus();
}

// The row deleted and written at once, in its own transaction (in return mode a piece of the
// wizard's, kept in the cache until the wizard ends).
void TF_Titulo_Receber_Novo_Detalhe::b_exclui_pagarClick(TObject *)
{
    if (!b_exclui_pagar->Enabled() || Q_Observacao->IsEmpty())
        return;
    // The guard is opened before the delete, so an exception in Delete or ApplyUpdates leaves the
    // method without reaching Keep, and the work is not kept. ApplyUpdates sends all the pending
    // rows of the list, so other observations typed before this one are written along with the
    // deletion.
    TSavepointGuard trabalho(Q_Observacao->Database());
    Q_Observacao->Delete();
    Q_Observacao->ApplyUpdates();
    trabalho.Keep();
    // Clears the pending marks once the rows have been written and kept.
    if (!EmDevolucao())
        Q_Observacao->CommitUpdates();
}

// ---- Comments ------------------------------------------------------------------------------

// The title's collection situation follows the latest comment; an older comment keeps its
// situation and leaves the title's alone. The title is saved in the comment's transaction.
void TF_Titulo_Receber_Novo_Detalhe::ComentarioAntesGravar()
{
    TField *situacao = Q_Comentario->FieldByName(QStringLiteral("ID_SITUACAO_COBRANCA"));
    // Read before anything is changed, because the rest of the method follows different paths for
    // a new comment and a stored one.
    const bool novo = Q_Comentario->State() == dsInsert;
    // A new comment counts as the latest without comparing keys, since the highest key came from
    // the query and knows nothing of the row being typed.
    const bool ultimo =
        novo ||
        Q_Comentario->FieldByName(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"))->AsFloat() ==
            Q_Comentario->FieldByName(QStringLiteral("MAX_ID_COMENTARIO"))->AsFloat();
    // Just a change of situation is refused on an older comment. Its text and dates can still be
    // edited, because then the current and the old value are equal.
    if (!ultimo && situacao->Value() != situacao->OldValue()) {
        Application->MessageBox(
            QStringLiteral(
                "Não é permitido modificar a Situação de Cobrança deste comentário, pois não é "
                "a última Situação de Cobrança informada!"),
            MensagemSistema, MB_OK | MB_ICONWARNING);
        Abort();
    }
    // The title's situation is assigned further down, which needs the dataset in edit state.
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
    TField *doTitulo = MainTable->FieldByName(QStringLiteral("ID_SITUACAO_COBRANCA"));
    if (novo) {
        // the title's situation before this comment, which deleting it puts back
        Q_Comentario->FieldByName(QStringLiteral("ID_ULTIMA_SITUACAO_COBRANCA"))
            ->SetValue(doTitulo->Value());
        // A new comment without situation leaves the title's as it is: with the title at 4, the
        // comment records 4 as the previous situation and the title stays at 4.
        if (!situacao->IsNull())
            doTitulo->SetValue(situacao->Value());
    } else if (ultimo) {
        // On the latest comment an emptied situation does reach the title and clears it, unlike a
        // new comment without one. Here the comment is the source of the title's situation, so
        // both must agree.
        doTitulo->SetValue(situacao->IsNull() ? QVariant() : situacao->Value());
    }
    // Runs inside BeforePost, so the title is written before the comment. An error here stops the
    // comment from being posted, and the two do not drift apart.
    GravaTituloNoTrabalho();
}

void TF_Titulo_Receber_Novo_Detalhe::ReabreComentarios()
{
    // Running the query again brings fresh values for the highest key and highest situation, on
    // which the change and delete rules rest. It also drops any row left in the cache by a
    // cancelled dialog.
    Q_Comentario->Close();
    Q_Comentario->ParamByName(QStringLiteral("CHAVE"))
        ->SetValue(MainTable->FieldByName(QStringLiteral("CHAVE"))->Value());
    Q_Comentario->Open();
}

void TF_Titulo_Receber_Novo_Detalhe::b_add_adicionaClick(TObject *)
{
    if (!b_add_adiciona->Enabled())
        return;
    // Set at each use because the same dialog serves normal and return mode. In return mode the
    // comment joins the wizard's open work.
    F_Acompanhamento_Titulo_Receber->FimEscrita =
        EmDevolucao() ? orlex::frame::TFimEscrita::NoTrabalhoAberto
                      : orlex::frame::TFimEscrita::ConfirmaTransacao;
    F_Acompanhamento_Titulo_Receber->NovoRegistro(Q_Comentario);
    // Reopened whether the dialog was confirmed or cancelled, so the list reflects what the table
    // holds.
    ReabreComentarios();
}

void TF_Titulo_Receber_Novo_Detalhe::b_Mod_ComentarioClick(TObject *)
{
    if (!b_Mod_Comentario->Enabled() || Q_Comentario->IsEmpty())
        return;
    // The comparison with the logged user is exact, including upper and lower case.
    if (Q_Comentario->FieldByName(QStringLiteral("USUARIO"))->AsString() != PegaUsuario()) {
        Application->MessageBox(
            QStringLiteral("Não foi possível alterar o comentário. Apenas o usuário de "
                           "criação poderá altera-lo!"),
            MensagemSistema, MB_OK | MB_ICONINFORMATION);
    } else {
        F_Acompanhamento_Titulo_Receber->FimEscrita =
            EmDevolucao() ? orlex::frame::TFimEscrita::NoTrabalhoAberto
                          : orlex::frame::TFimEscrita::ConfirmaTransacao;
        F_Acompanhamento_Titulo_Receber->AlteraRegistro(Q_Comentario);
    }
    ReabreComentarios();
}

void TF_Titulo_Receber_Novo_Detalhe::DBGridComentarioDblClick(TObject *Sender)
{
    // The button's handler checks its own enabled state, so a double click cannot get round a
    // disabled button.
    if (Q_Comentario->Active() && !Q_Comentario->IsEmpty())
        b_Mod_ComentarioClick(Sender);
}

void TF_Titulo_Receber_Novo_Detalhe::b_Del_comentarioClick(TObject *)
{
    if (!b_Del_comentario->Enabled() || Q_Comentario->IsEmpty())
        return;
    QParametroVenda->Close();
    // The deletion rules belong to the title's company, so they are read for the company of the
    // title on screen.
    QParametroVenda->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        ->SetValue(MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    QParametroVenda->ParamByName(QStringLiteral("USUARIO"))->SetValue(PegaUsuario().toUpper());
    QParametroVenda->Open();
    const bool autor =
        Q_Comentario->FieldByName(QStringLiteral("USUARIO"))->AsString() == PegaUsuario();
    // Two separate grants: authors may delete their own comments when the first setting is 1, and
    // users listed in the collection table may delete anyone's when the second is 1. With the
    // first at 0 and the second at 1, an author who is not listed is refused. A company without
    // parameters refuses everyone.
    const bool pode =
        !QParametroVenda->IsEmpty() &&
        ((QParametroVenda->FieldByName(QStringLiteral("BO_PERMITE_USUARIO_EXCLUIR"))->AsInteger() ==
              1 &&
          autor) ||
         (QParametroVenda->FieldByName(QStringLiteral("BO_PERMITE_OUTROS_EXCLUIR"))->AsInteger() ==
              1 &&
          !QParametroVenda->FieldByName(QStringLiteral("USUARIO"))->IsNull()));
    const bool ultimo =
        Q_Comentario->FieldByName(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"))->AsFloat() ==
        Q_Comentario->FieldByName(QStringLiteral("MAX_ID_COMENTARIO"))->AsFloat();
    // An older comment is blocked as soon as any comment of the title carries a situation, since
    // the chain of previous situations must be undone from the end. If none carries one, there is
    // no chain, and older comments follow the permission rule alone. This test precedes the
    // permission, so its message takes priority.
    if (!ultimo &&
        Q_Comentario->FieldByName(QStringLiteral("MAX_SITUACAO_COBRANCA"))->AsFloat() > 0) {
        Application->MessageBox(
            QStringLiteral("Não é possível excluir o comentário pois não é a ultima a "
                           "situação de cobrança informada nos comentários. "),
            MensagemSistema, MB_OK | MB_ICONWARNING);
    } else if (pode) {
        F_Acompanhamento_Titulo_Receber->FimEscrita =
            EmDevolucao() ? orlex::frame::TFimEscrita::NoTrabalhoAberto
                          : orlex::frame::TFimEscrita::ConfirmaTransacao;
        // Deleting the row runs BeforeDelete, which puts the previous situation back on the title,
        // and then AfterDelete, which saves the title.
        F_Acompanhamento_Titulo_Receber->ExcluiRegistro(Q_Comentario, true, 0);
    } else {
        Application->MessageBox(
            QStringLiteral("Não foi possível excluir o comentário. Por favor, verifique "
                           "os parametros de \"Crédito e Cobrança\" nos Parâmetros de Vendas!"),
            MensagemSistema, MB_OK | MB_ICONINFORMATION);
    }
    // Reopened after a refusal too. The situation shown is refreshed last, because the deletion
    // may have returned the title to an earlier one.
    ReabreComentarios();
    MostraSituacaoCobranca();
}

// ---- Page change, bordero, currency summary, boleto buttons -------------------------------

void TF_Titulo_Receber_Novo_Detalhe::PaginaMudou()
{
    // The commission page is put back to its normal form at each page change, because the
    // TabSheet8 branch below may have swapped its grid for the panel during an earlier visit.
    pnlComissaoTransferida->SetAlign(alNone);
    pnlComissaoTransferida->SetHeight(0);
    pnlComissaoTransferida->SetVisible(false);
    DBGridComissao->SetVisible(true);
    TTabSheet *pagina = PageControl1->ActivePage();
    const QVariant chave = MainTable->FieldByName(QStringLiteral("CHAVE"))->Value();
    if (pagina == TabSheet6) {
        ReabreComentarios();
    } else if (pagina == TabBoleto) {
        auto q = NovaConsulta(
            {QStringLiteral("SELECT ID_ESPECIE_COBRANCA, TIPO FROM ORLEX_FIN.ESPECIE_COBRANCA"),
             QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :ID")});
        q->ParamByName(QStringLiteral("ID"))
            ->SetValue(MainTable->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->Value());
        q->Open();
        // Without a collection type on the title the parameter is null and the query is empty;
        // this flag also keeps TIPO from being read when there is no row.
        const bool especie = !q->IsEmpty();
        // A title with no outgoing invoice holds no invoice key, which reads as 0.
        const bool semNota =
            MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->AsFloat() == 0;
        const bool metodoA =
            PegaConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString().toUpper() ==
            u"METODO_A";
        // One of three cases opens the boleto buttons: a known collection type on a title without
        // invoice under METODO_A, a collection type of kind "CO", or a title of origin "F". The
        // last does not need a collection type at all. A title with an invoice, kind other than
        // "CO" and another origin keeps them disabled.
        const bool habilita =
            (especie && semNota && metodoA) ||
            (especie && q->FieldByName(QStringLiteral("TIPO"))->AsString() == u"CO") ||
            MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString() == u"F";
        for (TSpeedButton *b :
             {btnVisualizaBoleto, btnEnvia, btnNovoBoleto, btnSubstituirBoleto, btnComplementar})
            b->SetEnabled(habilita && !ModoConsulta);
    } else if (pagina == TabConversao) {
        Q_Conversao->Close();
        Q_Conversao->ParamByName(QStringLiteral("CHAVE"))->SetValue(chave);
        Q_Conversao->Open();
        // The list is emptied before it is filled, or the conversions of the title seen earlier
        // would still be there and their origins would appear in the grid.
        LimpaClausulaIn(50);
        for (Q_Conversao->First(); !Q_Conversao->Eof(); Q_Conversao->Next())
            InsereClausulaIn(
                50, Q_Conversao->FieldByName(QStringLiteral("SEQUENCIAL_CONVERSAO"))->Value());
        // The rows come in ascending order, so the last one is the conversion with the highest
        // number. With conversions 7 and 9, the origins of both are listed and the destinations
        // shown are those of 9.
        if (!Q_Conversao->IsEmpty())
            Q_Conversao->Last();
        Q_Origem->Close();
        Q_Origem->Open();
        Q_Destino->Close();
        // Without conversions a null goes in, which matches nothing and leaves the destination
        // grid empty.
        Q_Destino->ParamByName(QStringLiteral("SEQUENCIAL_CONVERSAO"))
            ->SetValue(
                Q_Conversao->IsEmpty()
                    ? QVariant()
                    : Q_Conversao->FieldByName(QStringLiteral("SEQUENCIAL_CONVERSAO"))->Value());
        Q_Destino->Open();
    } else if (pagina == TabSerasa) {
        for (TQuery *q : {Q_OrigemSerasa, Q_BoletoSerasa}) {
            q->Close();
            q->ParamByName(QStringLiteral("CHAVE"))->SetValue(chave);
            q->Open();
        }
        // There is a boleto to view just when the second query found an item for this title.
        btnVisualizaBoletoSerasa->SetEnabled(!Q_BoletoSerasa->IsEmpty());
    } else if (pagina == TabSheet8) {
        Q_Comissao_Transferida->Close();
        Q_Comissao_Transferida->ParamByName(QStringLiteral("CHAVE"))->SetValue(chave);
        Q_Comissao_Transferida->Open();
        if (!Q_Comissao_Transferida->IsEmpty()) {
            // the panel takes the page in place of the grid
            DBGridComissao->SetVisible(false);
            pnlComissaoTransferida->SetVisible(true);
            pnlComissaoTransferida->SetAlign(alClient);
            // One line per title is gathered in the text below, each with number and key, since
            // the number alone may not identify the title.
            lblComissaoTransferida->SetCaption(
                QStringLiteral("Comissão transferida para o(s) Título(s)"));
            QString texto;
            for (Q_Comissao_Transferida->First(); !Q_Comissao_Transferida->Eof();
                 Q_Comissao_Transferida->Next())
                texto +=
                    Q_Comissao_Transferida->FieldByName(QStringLiteral("NUMERO_TITULO"))
                        ->AsString() +
                    QStringLiteral(", chave ") +
                    Q_Comissao_Transferida->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
                        ->AsString() +
                    QStringLiteral("\r");
            mmComissaoTransferida->SetText(texto);
        }
    } else if (pagina == TabSheet4) {
        // Shows the flag stored in the title; the box is checked just for the value 1.
        cbRetornadoCarteira->SetChecked(
            MainTable->FieldByName(QStringLiteral("RETORNADO_CARTEIRA_COBRANC"))->AsInteger() == 1);
    }
}

// After the instruction rules of the page change: the supplier restriction, and no current
// quotation on a fully settled title being edited.
void TF_Titulo_Receber_Novo_Detalhe::PaginaMudouDepois()
{
    // Repeated here because PaginaMudou and the screen's handler may just have enabled buttons
    // that the supplier restriction keeps closed.
    BloqueiaBotoesBoletoSupplier();
    // Leaves when the title is not in edit, when something is still open on it, or when the
    // summary has no row to read.
    if (!Editando() || MainTable->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat() != 0 ||
        !Q_Resumo->Active() || Q_Resumo->IsEmpty())
        return;
    // One positive total is enough, so the loop stops at the first. A title with nothing open and
    // nothing settled in these three totals keeps its quotation.
    for (const char *c : {"VALOR_LIQUIDO_N", "VALOR_LIQUIDO_E2", "VALOR_LIQUIDO_E1"})
        if (Q_Resumo->FieldByName(QLatin1String(c))->AsFloat() > 0) {
            MainTable->FieldByName(QStringLiteral("COTACAO_HOJE"))->SetAsFloat(0);
            return;
        }
}

void TF_Titulo_Receber_Novo_Detalhe::MarcaBordero()
{
    // Both marks are removed first, so the previous title's choice does not remain when neither
    // case applies.
    rbBanco->SetChecked(false);
    rbFactoring->SetChecked(false);
    // A bordero made with an associated company is neither of the two kinds, and both marks stay
    // off.
    if (Q_Bordero->IsEmpty() ||
        !Q_Bordero->FieldByName(QStringLiteral("CODIGO_EMPRESA_COLIGADA"))->IsNull())
        return;
    // The bank is asked first, so a bordero with both codes is shown as a bank one.
    if (!Q_Bordero->FieldByName(QStringLiteral("CODIGO_BANCO_BORDERO"))->IsNull())
        rbBanco->SetChecked(true);
    else if (!Q_Bordero->FieldByName(QStringLiteral("CODIGO_FACTORING_BORDERO"))->IsNull())
        rbFactoring->SetChecked(true);
}

void TF_Titulo_Receber_Novo_Detalhe::BloqueiaBotoesBoletoSupplier()
{
    // Titles without a supplier authorization are not restricted, and the buttons keep the state
    // given by the earlier rules.
    if (MainTable->FieldByName(QStringLiteral("SUPPLIER_CODIGO_AUTORIZACAO"))->IsNull())
        return;
    // The whole panel is closed first and viewing and sending are opened afterwards; in the other
    // order the panel call would close them again.
    HabilitaControles(pnlBoletoBotao, false);
    btnVisualizaBoleto->SetEnabled(true);
    btnEnvia->SetEnabled(true);
}

namespace titulo_receber_paginas {
QString Cifra(const QVariant &indice)
{
    // A missing currency gives an empty symbol without a lookup. LayoutResumoMoeda relies on this
    // empty text to recognise a currency that is not configured.
    if (indice.isNull())
        return {};
    return PegaValorCampo(QStringLiteral("ORLEX_FIN.INDICE"), QStringLiteral("CIFRA"),
                          QStringLiteral("CODIGO_INDICE"), QString(), indice)
        .toString();
}
QString Liquidado(const QString &cifra)
{
    // Keeps the captions of the two settled lines in one form, so a symbol "X" reads "Liquidado
    // (X) ".
    return QStringLiteral("Liquidado (") + cifra + QStringLiteral(") ");
}
} // namespace titulo_receber_paginas

void TF_Titulo_Receber_Novo_Detalhe::LayoutResumoMoeda()
{
    const QVariant nacional = PegaConfiguracao(QStringLiteral("MOEDA_NACIONAL"));
    const QVariant e1 = PegaConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1"));
    const QVariant e2 = PegaConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA2"));
    const QVariant indice = MainTable->FieldByName(QStringLiteral("CODIGO_INDICE"))->Value();
    L_MoedaNacional->SetCaption(QStringLiteral("Moeda Nacional (") + Cifra(nacional) +
                                QStringLiteral(") "));
    L_MoedaEstrangeira->SetCaption(Cifra(indice));
    // The foreign panels apply when the title has an index of its own that differs from the
    // national currency. The values are compared as numbers because the field and the setting may
    // hold the same code in different types.
    PosicionaPaineisMoeda(!indice.isNull() && indice.toDouble() != nacional.toDouble());
    // Without a configuration row the account setting is taken as 0, and the first branch below
    // leaves both foreign lines hidden.
    const bool configuracao = !Q_ConfigOrlex->IsEmpty();
    const int conta =
        configuracao
            ? Q_ConfigOrlex->FieldByName(QStringLiteral("CONTA_MOEDA_INTERNACIONAL"))->AsInteger()
            : 0;
    // Testing the first slot is enough, because ReabrePaginas fills the second only after the
    // first.
    const bool recebida = !MoedaInternacional1.isNull();
    const QString cifraE1 = Cifra(e1);
    bool linha1 = false, linha2 = false;
    // The two empty branches are the cases with no foreign line: no configuration, or no symbol
    // for the first currency together with setting 0 and no foreign receipt. When nothing foreign
    // was received and the setting is not 1, both configured currencies are shown. Otherwise the
    // lines follow the currencies received, so a single one shows just the first line, and setting
    // 1 without receipts shows none. The order of the tests matters, since the second case would
    // also satisfy the third.
    if (!configuracao) {
    } else if (cifraE1.isEmpty() && conta == 0 && !recebida) {
    } else if (conta != 1 && !recebida) {
        linha1 = linha2 = true;
        L_LiquidadoE1->SetCaption(Liquidado(cifraE1));
        L_LiquidadoE2->SetCaption(Liquidado(Cifra(e2)));
    } else {
        linha1 = !MoedaInternacional1.isNull();
        linha2 = !MoedaInternacional2.isNull();
        if (linha1)
            L_LiquidadoE1->SetCaption(Liquidado(Cifra(MoedaInternacional1)));
        if (linha2)
            L_LiquidadoE2->SetCaption(Liquidado(Cifra(MoedaInternacional2)));
    }
    // Caption, amount and dollar value of a line appear or vanish together. Captions are set above
    // just for lines that are shown, so a hidden line may keep an old text.
    for (TControl *c :
         std::initializer_list<TControl *>{L_LiquidadoE1, E_ResumoLiquidadoE1, E_ResumoDolarE1})
        c->SetVisible(linha1);
    for (TControl *c :
         std::initializer_list<TControl *>{L_LiquidadoE2, E_ResumoLiquidadoE2, E_ResumoDolarE2})
        c->SetVisible(linha2);
    // "Em Aberto" (and its foreign twin) in the row of the settled lines, moved up or down to
    // stand under the last line shown.
    const int topo = linha2   ? E_ResumoLiquidadoE2->Top()
                     : linha1 ? E_ResumoLiquidadoE1->Top()
                              : E_ResumoLiquidadoN->Top();
    L_EmAberto->SetLeft(L_Liquidado->Left());
    // The label goes 28 below the reference line and the two amounts 26, which lines the text up
    // with the boxes: with the reference at 100 the label stands at 128 and the boxes at 126. The
    // position is worked out from the settled line and not from its own previous place, so
    // repeated calls do not push the row further down.
    L_EmAberto->SetTop(topo + 28);
    E_ResumoAberto->SetLeft(E_ResumoLiquidadoN->Left());
    E_ResumoAberto->SetTop(topo + 26);
    E_ResumoAbertoDolar->SetLeft(E_ResumoDolarE1->Left());
    E_ResumoAbertoDolar->SetTop(topo + 26);
}
