/*
 * Runs the supplier window of a partner: it loads the one FORNECEDOR row of the entity shown in
 * the detail window, lets the user edit it, and saves it. The constructor builds the queries from
 * a single column list, FormCreate opens them, and FormShow applies the enabling rules and then
 * sets FMostrado, which the click handlers wait for. Edits pass through the dataset's fields, and
 * data-change events bring the combo boxes and the save button back in step. Code fields share one
 * search routine, followed by the field's own exit handler. Invalid input ends in Abort, which
 * stops the save.
 */
#include "partners/U_Entidade2_Fornecedor.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/RegrasFornecedor.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <QPlainTextEdit>

ORLEX_HANDLERS(TF_Entidade2_Fornecedor, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormCloseQuery), ORLEX_HANDLER(FormClose), ORLEX_HANDLER(FormDestroy),
               ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(PageControl1Change), ORLEX_HANDLER(rgFormaLancamentoClick),
               ORLEX_HANDLER(rgTipoChaveClick), ORLEX_HANDLER(rgTipoFornecedorClick),
               ORLEX_HANDLER(mmChavePixKeyPress), ORLEX_HANDLER(mmChavePixExit),
               ORLEX_HANDLER(cbFormaRecepcaoChange), ORLEX_HANDLER(cbNaturezaEstabelecimentoChange),
               ORLEX_HANDLER(sbPesquisaBancoClick), ORLEX_HANDLER(dbeBancoExit),
               ORLEX_HANDLER(b_layoutClick), ORLEX_HANDLER(dbeLayoutExit),
               ORLEX_HANDLER(b_TipoClick), ORLEX_HANDLER(dbeTipoExit),
               ORLEX_HANDLER(Btn_RecModeloArquivoClick), ORLEX_HANDLER(dbeModeloArquivoExit),
               ORLEX_HANDLER(Btn_RecModeloEtiquetaClick), ORLEX_HANDLER(dbeModeloEtiquetaExit),
               ORLEX_HANDLER(CodigoKeyDown), ORLEX_HANDLER(B_AdicionaArmazemClick),
               ORLEX_HANDLER(B_ModificaArmazemClick), ORLEX_HANDLER(B_ExcluiArmazemClick),
               ORLEX_HANDLER(B_AdicionaContaClick), ORLEX_HANDLER(B_ModificaContaClick),
               ORLEX_HANDLER(B_ExcluiContaClick), ORLEX_HANDLER(B_ErroNotificacaoClick),
               ORLEX_HANDLER(B_ReenviaNotificacaoClick))

TF_Entidade2_Fornecedor *F_Entidade2_Fornecedor = nullptr;

using namespace orlex::partners;

namespace fornecedor_janela {

// The columns of the supplier row that the register reads and writes.
const char *const ColunasFornecedor[] = {"ID_ENTIDADE",
                                         "CODIGO_FORNECEDOR",
                                         "TIPO_PESSOA",
                                         "CGC",
                                         "INSCRICAO_ESTADUAL",
                                         "RAZAO_SOCIAL",
                                         "NOME_FANTASIA",
                                         "CEP",
                                         "ENDERECO",
                                         "NUMERO",
                                         "BAIRRO",
                                         "CIDADE",
                                         "UF",
                                         "CAIXA_POSTAL",
                                         "E_MAIL",
                                         "FONE",
                                         "FAX",
                                         "NOME_VENDEDOR",
                                         "CGC_MATRIZ",
                                         "FORMA_LANCAMENTO",
                                         "CODIGO_BANCO",
                                         "CODIGO_AGENCIA",
                                         "DIGITO_AGENCIA",
                                         "CONTA_CORRENTE_FORNECEDOR",
                                         "DIGITO_CONTA_CORRENTE",
                                         "TIPO_CHAVE",
                                         "CHAVE_PIX",
                                         "ID_LAYOUT_ORDEM_COMPRA",
                                         "ID_TIPO_FORNECEDOR",
                                         "FORMA_ENVIO_COTACAO",
                                         "ORGAO_EMISSOR_RG",
                                         "NUMERO_INSCRICAO_INSS",
                                         "CBO",
                                         "SITUACAO",
                                         "TIPO_CONTA",
                                         "SUJEITO_PRAZO_FIXO_VECTO",
                                         "TIPO_FORNECEDOR",
                                         "ORGAO_SANITARIO",
                                         "SIF",
                                         "FORMA_RECEPCAO_PROD_MAT",
                                         "ID_LAYOUT_ARQUIVO_EXP_REC",
                                         "ID_LAYOUT_ETIQUETA_TERCEIROS",
                                         "FORMA_CALCULO_DIFAL",
                                         "SUJEITO_RETENCAO_IVA",
                                         "LIMINAR_EXCLUIR_ICMS_BASE_PIS",
                                         "PREVIDENCIA_SOBRE_RECEITA_BRU",
                                         "NATUREZA_ESTABELECIMENTO",
                                         "PRECO_JUSTO",
                                         "QUALIDADE",
                                         "PONTUALIDADE",
                                         "ATENDIMENTO",
                                         "INDICE_DESEMPENHO",
                                         "CHEQUE_DEVOLVIDO",
                                         "CHEQUE_ROUBADO",
                                         "PROTESTO",
                                         "ACAO_JUDICIAL",
                                         "PONTUALIDADE_PAGTOS",
                                         "BALANCO_ATUAL",
                                         "BALANCO_ULTIMO",
                                         "BALANCO_PENULTIMO",
                                         "CODIGO_CONTA_CONTABIL",
                                         "ID_HISTORICO"};

// The reception forms: the code stored and the text shown (the first, no code, none).
struct TFormaRecepcao {
    int Codigo; // -1: none
    const char *Texto;
};
// The combo box gets these texts in this order, so the position here is the item index, while the
// database holds Codigo. The two differ by one: code 2 is item 3. Texts are also placed between
// single quotes in the SQL built by CriaConsultas, so a text here must not contain an apostrophe.
const TFormaRecepcao FormasRecepcao[] = {
    {-1, "Sem Regra Definida"},
    {0, "Recepcionar pela Etiqueta do Fornecedor usando dados do arquivo"},
    {1, "Recepcionar pela Etiqueta do Fornecedor usando dados do codbar"},
    {2, "Recepcionar com Etiqueta Própria e completar dados"},
    {3, "Recepcionar com Etiqueta Própria manualmente"},
    {4, "Gerar Etiquetas Automaticamente usando dados do arquivo"},
};
// Here the position itself is the stored value: picking "Fabricante" stores 2. Reordering or
// inserting entries in the middle would change the meaning of rows already saved; new ones belong
// at the end.
const char *const NaturezasEstabelecimento[] = {"", "Distribuidor", "Fabricante",
                                                "Operador Logístico", "Importador"};

} // namespace fornecedor_janela

using namespace fornecedor_janela;

// ---- Creation --------------------------------------------------------------------------

TF_Entidade2_Fornecedor::TF_Entidade2_Fornecedor(TComponent *owner) : TF_DetailGrid2(owner)
{
    // Queries and their events exist from construction on, so that FormCreate can open them with
    // the handlers already attached.
    CriaConsultas();
    CriaConsultasAbas();
}

// Derives the select, insert and update statements from ColunasFornecedor, so a column added to
// that list is read and written with no other change here. Columns that come from the joins are
// outside the list and serve display only; the insert and update never name them.
void TF_Entidade2_Fornecedor::CriaConsultas()
{
    QStringList selecao, colunas, valores, atribuicoes;
    // Each column feeds four lists. UF, for example, becomes "UF" and ":UF" for the insert, "UF =
    // :UF" for the update and "F.UF" for the select. Names and values must stay in the same order,
    // because the insert pairs them by position.
    for (const char *c : ColunasFornecedor) {
        const QString coluna = QLatin1String(c);
        colunas << coluna;
        valores << QLatin1Char(':') + coluna;
        // The entity key and the supplier code are written by the insert only; an update leaves
        // both as they were first stored.
        if (coluna != u"ID_ENTIDADE" && coluna != u"CODIGO_FORNECEDOR")
            atribuicoes << coluna + QStringLiteral(" = :") + coluna;
        // The sanitary body shown: the stored one, or 'SIF' for a raw-material supplier with
        // an inspection number and none stored.
        selecao << (coluna == u"ORGAO_SANITARIO"
                        ? QStringLiteral("CASE WHEN F.ORGAO_SANITARIO IS NULL AND F.TIPO_FORNECEDOR"
                                         " = 'P' AND F.SIF IS NOT NULL THEN 'SIF' ELSE"
                                         " F.ORGAO_SANITARIO END ORGAO_SANITARIO")
                        : QStringLiteral("F.") + coluna);
    }
    // Builds a CASE that turns the stored code into the same text as the combo box. The entry with
    // code -1 is skipped, since it is never stored; a null or unlisted code falls to the ELSE,
    // which repeats that entry's text.
    QString recepcao = QStringLiteral("CASE F.FORMA_RECEPCAO_PROD_MAT");
    for (const TFormaRecepcao &f : FormasRecepcao)
        if (f.Codigo >= 0)
            recepcao +=
                QStringLiteral(" WHEN %1 THEN '%2'").arg(f.Codigo).arg(QString::fromUtf8(f.Texto));
    recepcao += QStringLiteral(" ELSE 'Sem Regra Definida' END DESC_FORMA_RECEPCAO_PROD_MAT");
    // Every lookup is a LEFT JOIN, so a supplier without a bank, layout or ledger account still
    // returns its row, with null descriptions. The supplier type's description keeps the bare name
    // DESCRICAO, whereas the other descriptions have aliases; dbeTipoExit relies on that name.
    qryFornecedor = NovaQuery(
        this, "qryFornecedor",
        QStringLiteral("SELECT /*PRG # 4371*/ ") + selecao.join(QStringLiteral(", ")) +
            QStringLiteral(",\n"
                           "       CC.CONTA, CC.DESCRICAO DESCRICAO_CONTA,\n"
                           "       H.CODIGO_HISTORICO, H.DESCRICAO DESCRICAO_HISTORICO,\n"
                           "       EM.DESCRICAO DESCRICAO_EMPENHO,\n"
                           "       L.DESCRICAO LAYOUT_ORDEM_COMPRA,\n"
                           "       T.CODIGO_TIPO_FORNECEDOR, T.DESCRICAO,\n"
                           "       B.NOME DESCRICAO_BANCO,\n"
                           "       LA.DESCRICAO DESCRICAO_MODELO_ARQUIVO,\n"
                           "       LE.DESCRICAO DESCRICAO_MODELO_ETIQUETA,\n       ") +
            recepcao +
            QStringLiteral(
                "\n  FROM ORLEX_MAT.FORNECEDOR F\n"
                "  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL CC\n"
                "    ON CC.CODIGO_CONTA_CONTABIL = F.CODIGO_CONTA_CONTABIL\n"
                "  LEFT JOIN ORLEX_FIS.HISTORICO H ON H.ID_HISTORICO = F.ID_HISTORICO\n"
                "  LEFT JOIN ORLEX_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = F.CODIGO_EMPENHO\n"
                "  LEFT JOIN ORLEX_MAT.LAYOUT_ORDEM_COMPRA L\n"
                "    ON L.ID_LAYOUT_ORDEM_COMPRA = F.ID_LAYOUT_ORDEM_COMPRA\n"
                "  LEFT JOIN ORLEX_MAT.TIPO_FORNECEDOR T\n"
                "    ON T.ID_TIPO_FORNECEDOR = F.ID_TIPO_FORNECEDOR\n"
                "  LEFT JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = F.CODIGO_BANCO\n"
                "  LEFT JOIN ORLEX_VEN.LAYOUT_ARQUIVO_EXP_REC LA\n"
                "    ON LA.ID_LAYOUT_ARQUIVO_EXP_REC = F.ID_LAYOUT_ARQUIVO_EXP_REC\n"
                "  LEFT JOIN ORLEX_VEN.LAYOUT_ETIQUETA_TERCEIROS LE\n"
                "    ON LE.ID_LAYOUT_ETIQUETA_TERCEIROS = F.ID_LAYOUT_ETIQUETA_TERCEIROS\n"
                " WHERE F.ID_ENTIDADE = :ID_ENTIDADE"));
    qryFornecedor->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetDataType(ftFloat);
    // The WHERE clauses use the OLD_ parameter, which carries the key as it was read, so the
    // statement finds the row by its stored key and not by the value now in the field.
    usqlFornecedor = NovaAtualizacao(
        this, "usqlFornecedor", qryFornecedor,
        QStringLiteral("INSERT /*PRG # 4371*/ INTO ORLEX_MAT.FORNECEDOR (%1)\nVALUES (%2)")
            .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))),
        QStringLiteral("UPDATE /*PRG # 4371*/ ORLEX_MAT.FORNECEDOR SET %1\n"
                       " WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE")
            .arg(atribuicoes.join(QStringLiteral(", "))),
        QStringLiteral("DELETE /*PRG # 4371*/ FROM ORLEX_MAT.FORNECEDOR"
                       " WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE"));
    dsFornecedor = NovaFonte(this, "dsFornecedor", qryFornecedor);
    qryFornecedor->AfterOpen = [this](TDataSet *d) { qryFornecedorAfterOpen(d); };
    qryFornecedor->OnNewRecord = [this](TDataSet *d) { qryFornecedorNewRecord(d); };
    qryFornecedor->BeforePost = [this](TDataSet *d) { qryFornecedorBeforePost(d); };
    dsFornecedor->OnDataChange = [this](TObject *s, TField *f) { dsFornecedorDataChange(s, f); };
    // A state change goes to the same handler with a null field, which it takes as "refresh
    // everything". This is how the save button follows the move into and out of editing.
    dsFornecedor->OnStateChange = [this](TObject *s) { dsFornecedorDataChange(s, nullptr); };

    qryOrgaoSanitario =
        NovaQuery(this, "qryOrgaoSanitario",
                  QStringLiteral("SELECT /*PRG # 4371*/ CODIGO FROM ORLEX_MAT.V_ORGAO_SANITARIO"
                                 " ORDER BY CODIGO"));
    qryRelacEntidade = NovaQuery(
        this, "qryRelacEntidade",
        QStringLiteral(
            "SELECT ID_RELACIONAMENTO_ENTIDADE FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE"
            " WHERE ID_ENTIDADE = :ID_ENTIDADE AND ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE"));
    qryInsRelacEntidade = NovaQuery(
        this, "qryInsRelacEntidade",
        QStringLiteral("INSERT INTO ORLEX_VEN.RELACIONAMENTO_ENTIDADE"
                       " (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE)"
                       " VALUES (:ID_RELACIONAMENTO_ENTIDADE, :ID_ENTIDADE, :ID_TIPO_ENTIDADE)"));
    for (TQuery *q : {qryRelacEntidade, qryInsRelacEntidade})
        for (const char *p : {"ID_ENTIDADE", "ID_TIPO_ENTIDADE"})
            q->ParamByName(QLatin1String(p))->SetDataType(ftFloat);
    qryInsRelacEntidade->ParamByName(QStringLiteral("ID_RELACIONAMENTO_ENTIDADE"))
        ->SetDataType(ftFloat);
}

TField *TF_Entidade2_Fornecedor::Campo(const char *nome) const
{
    return qryFornecedor->FieldByName(QLatin1String(nome));
}

// Both a changed row and a new one count as editing. The exit handlers test this first, so that
// merely walking through the fields of a row that is only being viewed writes nothing.
bool TF_Entidade2_Fornecedor::Editando() const
{
    return qryFornecedor->State() == dsEdit || qryFornecedor->State() == dsInsert;
}

// Gives 0 when the query is closed or the partner has no supplier row, so callers need no check of
// their own before asking.
double TF_Entidade2_Fornecedor::CodigoFornecedor() const
{
    if (!qryFornecedor->Active() || qryFornecedor->IsEmpty())
        return 0;
    return Campo("CODIGO_FORNECEDOR")->AsFloat();
}

// Must run before a field is assigned from code. A row already in edit or insert state is left
// alone, so values typed so far are kept.
void TF_Entidade2_Fornecedor::EditaSePreciso()
{
    if (!Editando())
        qryFornecedor->Edit();
}

void TF_Entidade2_Fornecedor::MostraAba(TTabSheet *aba)
{
    PageControl1->SetActivePage(aba);
}

// Reads a field of the partner from the detail window. With no such window, a closed query or no
// row the result is an empty QVariant, which callers see as null, as an empty text or as 0. In
// FormShow, for instance, a missing ATIVA turns into 0 and the window opens as not editable.
QVariant TF_Entidade2_Fornecedor::DaEntidade(const char *campo)
{
    if (!F_Entidade2_Detalhe || !F_Entidade2_Detalhe->qryEntidade->Active() ||
        F_Entidade2_Detalhe->qryEntidade->IsEmpty())
        return {};
    return F_Entidade2_Detalhe->qryEntidade->FieldByName(QLatin1String(campo))->Value();
}

// Null while the accounting page does not exist; Foca accepts that null and does nothing.
TWinControl *TF_Entidade2_Fornecedor::ContaContabilEdit() const
{
    return PaginaContabilidade ? PaginaContabilidade->dbeConta : nullptr;
}

// Focus is moved only where the control can take it, so callers may pass a null, hidden or
// disabled control without checking.
void TF_Entidade2_Fornecedor::Foca(TWinControl *controle)
{
    if (controle && controle->CanFocus())
        controle->SetFocus();
}

// Prepares the window once: the mask is read first, then the supplier row is opened, then the
// subordinate records, and last the lists and pages. The order matters because opening the row
// already triggers the handler that uses the mask.
void TF_Entidade2_Fornecedor::FormCreate(TObject *)
{
    IniciaGanchos();
    // 1.
    B_Novo->SetVisible(false);
    B_Novo->SetWidth(0);
    PageControl1->SetActivePage(tsInformacoes);
    // The header texts show the partner and not the supplier row, so they are tied to the detail
    // window's data source, and only when that window exists.
    if (F_Entidade2_Detalhe)
        for (TDBText *t : {DBT_Codigo, DBT_Nome, DBT_CPF})
            t->SetDataSource(F_Entidade2_Detalhe->dsEntidade);
    // Has to be read before the supplier query opens: qryFornecedorAfterOpen assigns it to
    // CGC_MATRIZ during Open.
    MASK_CNPJ = PegaConfiguracao(QStringLiteral("mascara_cnpj")).toString();
    // 2.
    const QVariant entidade = DaEntidade("ID_ENTIDADE");
    // Without a partner the parameter becomes 0 instead of null, so the query still runs with a
    // definite number.
    qryFornecedor->ParamByName(QStringLiteral("ID_ENTIDADE"))
        ->SetAsFloat(entidade.isNull() ? 0 : entidade.toDouble());
    qryFornecedor->Open();
    AbreSubregistros();
    // 3. A partner that is not yet a supplier shows its two tax boxes unchecked.
    // 4.
    qryOrgaoSanitario->Open();
    // Starts with one empty entry so that the user can choose no sanitary body at all.
    QStringList orgaos{QString()};
    // The list is copied into the combo box and the query closed again, so bodies registered later
    // appear only when the window is next created.
    for (qryOrgaoSanitario->First(); !qryOrgaoSanitario->Eof(); qryOrgaoSanitario->Next())
        orgaos << qryOrgaoSanitario->Fields(0)->AsString();
    qryOrgaoSanitario->Close();
    cbOrgaoSanitario->SetItems(orgaos);
    QStringList formas;
    for (const TFormaRecepcao &f : FormasRecepcao)
        formas << QString::fromUtf8(f.Texto);
    cbFormaRecepcao->SetItems(formas);
    mmChavePix->SetWordWrap(true);
    CriaPaginas();
}

// Masks belong to the field objects, so they are set again at each opening. The 0 in the second
// part of a mask means that the punctuation is not stored: eleven digits 12345678901 are shown as
// 123.45678.90-1, and the CBO 123456 as 1234-56.
void TF_Entidade2_Fornecedor::qryFornecedorAfterOpen(TDataSet *)
{
    Campo("CGC_MATRIZ")->SetEditMask(MASK_CNPJ);
    Campo("NUMERO_INSCRICAO_INSS")->SetEditMask(QStringLiteral("999.99999.99-9;0;_"));
    Campo("CBO")->SetEditMask(QStringLiteral("9999-99;0;_"));
}

// Gives a new supplier its starting values. Some of them also decide which controls open: type M
// keeps the sanitary inspection fields disabled, which need P, and posting form B opens the bank
// fields without asking for a key type.
void TF_Entidade2_Fornecedor::qryFornecedorNewRecord(TDataSet *)
{
    // 1.
    Campo("TIPO_FORNECEDOR")->SetAsString(QStringLiteral("M"));
    Campo("SITUACAO")->SetAsString(QStringLiteral("A"));
    Campo("TIPO_CONTA")->SetAsInteger(1);
    for (const char *c : {"BALANCO_ATUAL", "BALANCO_ULTIMO", "BALANCO_PENULTIMO"})
        Campo(c)->SetAsString(QStringLiteral("B"));
    for (const char *c : {"PRECO_JUSTO", "QUALIDADE", "PONTUALIDADE", "ATENDIMENTO"})
        Campo(c)->SetAsInteger(0);
    Campo("FORMA_ENVIO_COTACAO")->SetAsString(QStringLiteral("W"));
    // 2. The configuration's default ledger account.
    const std::unique_ptr<TQuery> conta = AbreConsulta(
        QStringLiteral("SELECT /*PRG # 4371*/ CC.CONTA, CC.CODIGO_CONTA_CONTABIL, CC.DESCRICAO"
                       "  FROM ORLEX_FIS.CONTA_CONTABIL CC, ORLEX.CONFIG_ORLEX C"
                       " WHERE CC.CODIGO_CONTA_CONTABIL = C.CONTA_CONTABIL_DEFAULT_FORNEC"));
    // If the configuration names no account, or one that is not found, the join returns nothing
    // and the three account fields stay null. CONTA and DESCRICAO_CONTA are for display; the value
    // saved is CODIGO_CONTA_CONTABIL.
    if (!conta->IsEmpty()) {
        Campo("CONTA")->SetValue(conta->FieldByName(QStringLiteral("CONTA"))->Value());
        Campo("CODIGO_CONTA_CONTABIL")
            ->SetValue(conta->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->Value());
        Campo("DESCRICAO_CONTA")
            ->SetValue(conta->FieldByName(QStringLiteral("DESCRICAO"))->Value());
    }
    // 3.
    Campo("SUJEITO_RETENCAO_IVA")
        ->SetAsInteger(PegaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860 ? 1
                                                                                               : 0);
    // 4.
    for (const char *c : {"SUJEITO_PRAZO_FIXO_VECTO", "PREVIDENCIA_SOBRE_RECEITA_BRU",
                          "LIMINAR_EXCLUIR_ICMS_BASE_PIS", "NATUREZA_ESTABELECIMENTO"})
        Campo(c)->SetAsInteger(0);
    Campo("FORMA_LANCAMENTO")->SetAsString(QStringLiteral("B"));
    Campo("FORMA_CALCULO_DIFAL")->SetAsString(QStringLiteral("U"));
}

// ---- Show ------------------------------------------------------------------------------

void TF_Entidade2_Fornecedor::FormShow(TObject *)
{
    // 1. The establishment-nature list.
    QStringList naturezas;
    // The list is filled before MostraNatureza runs further down, since an item index can only be
    // selected once the items are there.
    for (const char *n : NaturezasEstabelecimento)
        naturezas << QString::fromUtf8(n);
    cbNaturezaEstabelecimento->SetItems(naturezas);
    // 2.
    const QString ramo = PegaRamoAtividade(PegaEmpresa().toDouble()).toUpper();
    // The warehouse tab appears only for a company whose line of business reads AGRI; the
    // upper-casing above makes the test independent of how it was typed.
    tsArmazem->SetTabVisible(ramo == u"AGRI");
    // 4.
    pnlPessoaFisica->SetVisible(DaEntidade("TIPO_ENTIDADE").toString() == u"F");
    // 5.
    gbSEFIP->SetVisible(PegaConfiguracao(QStringLiteral("utiliza_folha_pagamento")).toInt() == 1 &&
                        qryFornecedor->Active() && !qryFornecedor->IsEmpty() &&
                        Campo("TIPO_PESSOA")->AsString() == u"F");
    // 6.
    FEditavel = DaEntidade("ATIVA").toInt() != 0;
    // The general switch comes before the finer rules in step 7. HabilitaDadosBancarios sets some
    // of the same controls and therefore tests FEditavel again, so it does not reopen the payment
    // data of an inactive partner.
    HabilitaControles(this, FEditavel);
    if (FEditavel)
        B_Grava->SetEnabled(Editando());
    else
        B_Sair->SetEnabled(true);
    // The total index cannot be typed in, whatever the state of the partner, so this has to follow
    // the general switch.
    dbeIndiceTotal->SetEnabled(false);
    dbeIndiceTotal->SetReadOnly(true);
    // 7.
    HabilitaInspecaoSanitaria();
    HabilitaDadosBancarios();
    MostraFormaRecepcao();
    MostraNatureza();
    AtualizaBotoesAbas();
    // 8.
    AbreNotificacoes();
    // The tab is hidden when there is nothing to list, which is known only after AbreNotificacoes
    // has opened the query.
    tabNotificacoes->SetTabVisible(!Q_Notificacoes->IsEmpty());
    AbrePaginas();
    // Set last on purpose. While the window is being filled, the radio groups and data events
    // could fire; until this flag is true their handlers return without applying rules to a
    // half-prepared window.
    FMostrado = true;
}

// Keeps the save button and two combo boxes in line with the record. The combo boxes are filled by
// hand and are not bound to the fields, so without this a cancel or a change made in code would
// leave them showing the old choice.
void TF_Entidade2_Fornecedor::dsFornecedorDataChange(TObject *, TField *campo)
{
    // Data events may arrive while the button does not exist, and then there is nothing to update.
    if (!B_Grava)
        return;
    B_Grava->SetEnabled(FEditavel && Editando());
    if (!FMostrado)
        return;
    // A null field stands for a change of record or state, so both lists are refreshed; otherwise
    // only the list whose field changed is.
    if (!campo || campo->FieldName() == u"FORMA_RECEPCAO_PROD_MAT")
        MostraFormaRecepcao();
    if (!campo || campo->FieldName() == u"NATUREZA_ESTABELECIMENTO")
        MostraNatureza();
}

// Looks the stored code up in the table to find its item. Code 4 selects item 5, while a null, a
// code not in the table, a closed query or an empty one selects item 0, the entry without a rule.
void TF_Entidade2_Fornecedor::MostraFormaRecepcao()
{
    int indice = 0;
    if (qryFornecedor->Active() && !qryFornecedor->IsEmpty() &&
        !Campo("FORMA_RECEPCAO_PROD_MAT")->IsNull())
        for (int i = 0; i < int(std::size(FormasRecepcao)); ++i)
            if (FormasRecepcao[i].Codigo == Campo("FORMA_RECEPCAO_PROD_MAT")->AsInteger())
                indice = i;
    cbFormaRecepcao->SetItemIndex(indice);
}

// The stored number is used directly as the index after a range check: 3 selects "Operador
// Logístico", while 7 or a negative number selects the blank entry.
void TF_Entidade2_Fornecedor::MostraNatureza()
{
    const int n = qryFornecedor->Active() && !qryFornecedor->IsEmpty()
                      ? Campo("NATUREZA_ESTABELECIMENTO")->AsInteger()
                      : 0;
    cbNaturezaEstabelecimento->SetItemIndex(
        n >= 0 && n < int(std::size(NaturezasEstabelecimento)) ? n : 0);
}

// ---- The rules of the first tabs -------------------------------------------------------

void TF_Entidade2_Fornecedor::HabilitaDadosBancarios()
{
    const QString forma =
        qryFornecedor->Active() ? Campo("FORMA_LANCAMENTO")->AsString() : QString();
    const QString chave = qryFornecedor->Active() ? Campo("TIPO_CHAVE")->AsString() : QString();
    // Without the right to change them the payment data stay as they are.
    const bool pode = FEditavel && PermiteAlterarContaBancaria();
    // Starting point for posting forms other than P: bank fields open, key type closed. Form P
    // turns this round: the key type opens, and the bank fields open only if the chosen key type
    // is the one that stands for bank data.
    bool banco = true, tipoChave = false;
    if (forma != u"P") {
        // A key type has no use outside form P, so it is removed. This is done only while editing
        // and only if one is set, so that showing a saved record does not alter it.
        if (Editando() && !chave.isEmpty())
            Campo("TIPO_CHAVE")->Clear();
    } else {
        tipoChave = true;
        banco = chave == ChaveDadosBancarios;
    }
    // The right to change and the partner's state come on top of the rules above: they can only
    // close the fields, never open them.
    banco = banco && pode;
    for (TWinControl *c : std::initializer_list<TWinControl *>{
             dbeBanco, dbeAgencia, dbeDigitoAgencia, dbeContaCorrente, dbeDigitoConta}) {
        c->SetEnabled(banco);
        c->SetColor(banco ? clWindow : clBtnFace);
    }
    sbPesquisaBanco->SetEnabled(banco);
    rgTipoChave->SetEnabled(tipoChave && pode);
    rgFormaLancamento->SetEnabled(pode);
    mmChavePix->SetEnabled(pode);
    // The limit depends on the key type. When TamanhoMaximoChave gives no positive number, 100
    // characters are allowed.
    const int maximo = TamanhoMaximoChave(chave);
    mmChavePix->SetMaxLength(maximo > 0 ? maximo : 100);
}

void TF_Entidade2_Fornecedor::rgFormaLancamentoClick(TObject *)
{
    // Clicks raised while the window is still being filled are ignored; FormShow applies the rules
    // itself before it sets the flag.
    if (!FMostrado)
        return;
    HabilitaDadosBancarios();
}

void TF_Entidade2_Fornecedor::rgTipoChaveClick(TObject *)
{
    if (!FMostrado)
        return;
    HabilitaDadosBancarios();
}

// The inspection number and the sanitary body can be filled in only for type P. Every other type,
// and a window without a row, greys them out; the values already stored are not cleared here.
void TF_Entidade2_Fornecedor::HabilitaInspecaoSanitaria()
{
    const bool materiaPrima = qryFornecedor->Active() && !qryFornecedor->IsEmpty() &&
                              Campo("TIPO_FORNECEDOR")->AsString() == u"P";
    for (TWinControl *c : std::initializer_list<TWinControl *>{dbeSIF, cbOrgaoSanitario}) {
        c->SetEnabled(materiaPrima);
        c->SetColor(materiaPrima ? clWhite : clBtnFace);
    }
}

void TF_Entidade2_Fornecedor::rgTipoFornecedorClick(TObject *)
{
    if (FMostrado)
        HabilitaInspecaoSanitaria();
}

// Passes each key through DigitaChave, which returns the text the key should have and whether the
// control may still insert the character itself.
void TF_Entidade2_Fornecedor::mmChavePixKeyPress(TObject *, QChar &Key)
{
    const QString tipo = Campo("TIPO_CHAVE")->AsString();
    const TTeclaChave tecla = DigitaChave(tipo, mmChavePix->Text(), Key);
    // If the rule rewrote the text, memo and field receive the same value, so that the save does
    // not use an older one. Editing is switched on before the field is assigned, and the cursor
    // goes to the end so that typing continues after the new text.
    if (tecla.Texto != mmChavePix->Text()) {
        EditaSePreciso();
        mmChavePix->SetText(tecla.Texto);
        Campo("CHAVE_PIX")->SetAsString(tecla.Texto);
        mmChavePix->Editor()->moveCursor(QTextCursor::End);
    }
    // Blanking the character stops the control from inserting it, which would otherwise add it to
    // a text that has already been dealt with.
    if (!tecla.Aceita)
        Key = QChar();
}

// Checks the text in the memo and not the field, so that what the user sees is what is judged. On
// an error the message is shown and Abort raises an exception, which also ends a save started by
// B_GravaClick. Without a row there is nothing to check.
void TF_Entidade2_Fornecedor::VerificaChavePix()
{
    if (!qryFornecedor->Active() || qryFornecedor->IsEmpty())
        return;
    const QString mensagem =
        VerificaFormatoChave(Campo("TIPO_CHAVE")->AsString(), mmChavePix->Text());
    if (mensagem.isEmpty())
        return;
    MessageDlg(mensagem, mtError, {mbOK}, 0);
    Abort();
}

void TF_Entidade2_Fornecedor::mmChavePixExit(TObject *)
{
    VerificaChavePix();
}

// Keeps the record from holding a model its reception form does not use. Form 4 loses the file
// model and keeps the label model, form 0 does the opposite, and form 2 loses both. A null form
// counts as -1 and loses both too.
void TF_Entidade2_Fornecedor::LimpaModelosRecepcao()
{
    if (!Editando())
        return;
    const QVariant forma = Campo("FORMA_RECEPCAO_PROD_MAT")->Value();
    const int codigo = forma.isNull() ? -1 : forma.toInt();
    // Form 0 reads the file, 1 and 4 the label: the model a form does not use is cleared.
    if (codigo != 0) {
        Campo("ID_LAYOUT_ARQUIVO_EXP_REC")->Clear();
        Campo("DESCRICAO_MODELO_ARQUIVO")->Clear();
    }
    if (codigo != 1 && codigo != 4) {
        Campo("ID_LAYOUT_ETIQUETA_TERCEIROS")->Clear();
        Campo("DESCRICAO_MODELO_ETIQUETA")->Clear();
    }
}

void TF_Entidade2_Fornecedor::cbFormaRecepcaoChange(TObject *)
{
    const int i = cbFormaRecepcao->ItemIndex();
    // Nothing selected, or a partner that may not be edited: the choice is not written.
    if (i < 0 || !FEditavel)
        return;
    if (qryFornecedor->IsEmpty() || qryFornecedor->State() == dsBrowse)
        EditaSePreciso();
    TField *forma = Campo("FORMA_RECEPCAO_PROD_MAT");
    // The entry without a rule is stored as null, not as -1, which matches how MostraFormaRecepcao
    // and LimpaModelosRecepcao read it back.
    if (FormasRecepcao[i].Codigo < 0)
        forma->Clear();
    else
        forma->SetAsInteger(FormasRecepcao[i].Codigo);
    // This description is calculated by the query, so it is set by hand to match the new code
    // until the row is read again.
    Campo("DESC_FORMA_RECEPCAO_PROD_MAT")->SetAsString(QString::fromUtf8(FormasRecepcao[i].Texto));
    LimpaModelosRecepcao();
}

void TF_Entidade2_Fornecedor::cbNaturezaEstabelecimentoChange(TObject *)
{
    const int i = cbNaturezaEstabelecimento->ItemIndex();
    if (i < 0 || !FEditavel)
        return;
    EditaSePreciso();
    Campo("NATUREZA_ESTABELECIMENTO")->SetAsInteger(i);
}

void TF_Entidade2_Fornecedor::PageControl1Change(TObject *)
{
    TTabSheet *aba = PageControl1->ActivePage();
    // Accounts and notifications are opened when their tab is entered, so each visit goes through
    // the opening routine again.
    if (aba == TabSheet1)
        AbreContas();
    else if (aba == tabNotificacoes)
        AbreNotificacoes();
    EntraPagina(aba);
    LimpaModelosRecepcao();
}

// ---- Code fields and their searches ----------------------------------------------------

void TF_Entidade2_Fornecedor::PesquisaCodigo(TDBEdit *edit, const char *campo, const QString &sql,
                                             int coluna, const QString &titulo,
                                             void (TF_Entidade2_Fornecedor::*saida)(TObject *))
{
    // 1.
    Foca(edit);
    // 2.
    F_PesquisaGlobal->Query->Close();
    // The search window is shared by all code fields, so statement, result column and search mode
    // are set anew on every call. The statement needs a :WordSearch parameter, which every caller
    // compares with an upper-cased name or description.
    F_PesquisaGlobal->Query->SQL()->SetText(sql);
    // Columns are counted from 1 in the order of the SELECT. The bank search lists name then code
    // and passes 2; the file model search lists the code first and passes 1.
    F_PesquisaGlobal->ResultField = coluna;
    F_PesquisaGlobal->WordSearch = true;
    if (!titulo.isEmpty())
        F_PesquisaGlobal->SetCaption(titulo);
    // A null result means that no row was chosen; the method then returns before editing starts,
    // and the record stays untouched.
    const QVariant valor = F_PesquisaGlobal->Open();
    // 3.
    if (valor.isNull())
        return;
    // 4.
    EditaSePreciso();
    // The value is stored first and then the field's exit handler is called, so a searched code
    // gets its description and checks in the same way as a typed one.
    Campo(campo)->SetValue(valor);
    (this->*saida)(edit);
}

// F3 in a code field acts as a click on its search button. Going through the button means that a
// disabled one, such as the bank search when the payment data are locked, blocks the key as well.
void TF_Entidade2_Fornecedor::CodigoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    TSpeedButton *botao = Sender == dbeBanco            ? sbPesquisaBanco
                          : Sender == dbeLayout         ? b_layout
                          : Sender == dbeTipo           ? b_Tipo
                          : Sender == dbeModeloArquivo  ? Btn_RecModeloArquivo
                          : Sender == dbeModeloEtiqueta ? Btn_RecModeloEtiqueta
                                                        : nullptr;
    if (botao && botao->Enabled())
        botao->Click();
}

void TF_Entidade2_Fornecedor::sbPesquisaBancoClick(TObject *)
{
    PesquisaCodigo(dbeBanco, "CODIGO_BANCO",
                   QStringLiteral("SELECT /*PRG # 4371*/ NOME \"Nome\", CODIGO_BANCO \"Código\""
                                  "  FROM ORLEX_FIN.BANCO WHERE UPPER(NOME) LIKE :WordSearch"
                                  " ORDER BY NOME"),
                   2, QString(), &TF_Entidade2_Fornecedor::dbeBancoExit);
}

// Looks up the bank's name for the code in the record. An empty code clears the name, so that no
// name of an earlier bank stays beside it.
void TF_Entidade2_Fornecedor::dbeBancoExit(TObject *)
{
    if (!Editando())
        return;
    TField *codigo = Campo("CODIGO_BANCO");
    if (codigo->IsNull()) {
        Campo("DESCRICAO_BANCO")->Clear();
        return;
    }
    Campo("DESCRICAO_BANCO")
        ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIN.BANCO"), QStringLiteral("NOME"),
                                  QStringLiteral("CODIGO_BANCO"), QString(), codigo->Value()));
}

void TF_Entidade2_Fornecedor::b_layoutClick(TObject *)
{
    PesquisaCodigo(dbeLayout, "ID_LAYOUT_ORDEM_COMPRA",
                   QString::fromUtf8("SELECT /*PRG # 4371*/ DESCRICAO \"Descrição\","
                                     " ID_LAYOUT_ORDEM_COMPRA \"Código\""
                                     "  FROM ORLEX_MAT.LAYOUT_ORDEM_COMPRA"
                                     " WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY DESCRICAO"),
                   2, QString(), &TF_Entidade2_Fornecedor::dbeLayoutExit);
}

void TF_Entidade2_Fornecedor::dbeLayoutExit(TObject *)
{
    if (!Editando() || Campo("ID_LAYOUT_ORDEM_COMPRA")->IsNull())
        return;
    Campo("LAYOUT_ORDEM_COMPRA")
        ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_MAT.LAYOUT_ORDEM_COMPRA"),
                                  QStringLiteral("DESCRICAO"),
                                  QStringLiteral("ID_LAYOUT_ORDEM_COMPRA"), QString(),
                                  Campo("ID_LAYOUT_ORDEM_COMPRA")->Value()));
}

void TF_Entidade2_Fornecedor::b_TipoClick(TObject *)
{
    PesquisaCodigo(dbeTipo, "CODIGO_TIPO_FORNECEDOR",
                   QString::fromUtf8("SELECT /*PRG # 4371*/ DESCRICAO \"Descrição\","
                                     " CODIGO_TIPO_FORNECEDOR \"Código\""
                                     "  FROM ORLEX_MAT.TIPO_FORNECEDOR"
                                     " WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY DESCRICAO"),
                   2, QString(), &TF_Entidade2_Fornecedor::dbeTipoExit);
}

void TF_Entidade2_Fornecedor::dbeTipoExit(TObject *)
{
    if (!Editando() || Campo("CODIGO_TIPO_FORNECEDOR")->IsNull())
        return;
    // DESCRICAO is the supplier type's description here, the one joined column that the main query
    // leaves without an alias.
    Campo("DESCRICAO")
        ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_MAT.TIPO_FORNECEDOR"),
                                  QStringLiteral("DESCRICAO"),
                                  QStringLiteral("CODIGO_TIPO_FORNECEDOR"), QString(),
                                  Campo("CODIGO_TIPO_FORNECEDOR")->Value()));
}

void TF_Entidade2_Fornecedor::Btn_RecModeloArquivoClick(TObject *)
{
    // Offers active reception models only. A code typed straight into the field does not pass this
    // filter, so dbeModeloArquivoExit checks the same conditions again.
    PesquisaCodigo(dbeModeloArquivo, "ID_LAYOUT_ARQUIVO_EXP_REC",
                   QString::fromUtf8("SELECT ID_LAYOUT_ARQUIVO_EXP_REC \"Código\","
                                     " DESCRICAO \"Descrição\""
                                     "  FROM ORLEX_VEN.LAYOUT_ARQUIVO_EXP_REC"
                                     " WHERE RECEPCAO = 1 AND ATIVO = 1"
                                     "   AND UPPER(DESCRICAO) LIKE :WordSearch ORDER BY DESCRICAO"),
                   1, QStringLiteral("Pesquisa Modelo Arquivo"),
                   &TF_Entidade2_Fornecedor::dbeModeloArquivoExit);
}

// Accepts a file model only if it exists, is active and is meant for reception. Each refusal moves
// the focus back, shows the reason, clears the code and aborts, so a refused model does not stay
// in the record.
void TF_Entidade2_Fornecedor::dbeModeloArquivoExit(TObject *)
{
    if (!Editando())
        return;
    TField *id = Campo("ID_LAYOUT_ARQUIVO_EXP_REC");
    TField *descricao = Campo("DESCRICAO_MODELO_ARQUIVO");
    // 1.
    if (id->IsNull()) {
        descricao->Clear();
        return;
    }
    // 2.
    descricao->SetValue(PegaValorCampo(
        QStringLiteral("ORLEX_VEN.LAYOUT_ARQUIVO_EXP_REC"), QStringLiteral("DESCRICAO"),
        QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), QString(), id->Value()));
    // The lookup doubles as the test of existence: an empty description is treated as a model that
    // is not registered.
    if (descricao->AsString().isEmpty()) {
        Foca(dbeModeloArquivo);
        MessageDlg(QStringLiteral("O Modelo Arquivo escolhido não existe ou ainda não foi "
                                  "cadastrado!"),
                   mtError, {mbOK}, 0);
        id->Clear();
        Abort();
    }
    // 3.
    const QVariant situacao = ValorDaConsulta(
        QStringLiteral("SELECT 'A' FROM ORLEX_VEN.LAYOUT_ARQUIVO_EXP_REC"
                       " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID AND ATIVO = 0"
                       " UNION ALL "
                       "SELECT 'B' FROM ORLEX_VEN.LAYOUT_ARQUIVO_EXP_REC"
                       " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID AND ATIVO = 1 AND RECEPCAO = 0"),
        {{QStringLiteral("ID"), id->Value()}});
    // The query returns A for an inactive model and B for an active one not meant for reception.
    // The two halves exclude each other through ATIVO, and no row at all means that the model is
    // accepted.
    if (situacao.isNull())
        return;
    Foca(dbeModeloArquivo);
    MessageDlg(situacao.toString() == u"A"
                   ? QStringLiteral("O Modelo Arquivo escolhido não está Ativo! Por favor, "
                                    "verifique o Cadastro de Layout Arquivo Expedição/Recepção!")
                   : QStringLiteral("O Modelo Arquivo escolhido não é do Tipo \"Recepção\"! Por "
                                    "favor, verifique o Cadastro de Layout Arquivo "
                                    "Expedição/Recepção!"),
               mtError, {mbOK}, 0);
    // Clearing has to come before Abort, because nothing after it runs.
    id->Clear();
    descricao->Clear();
    Abort();
}

void TF_Entidade2_Fornecedor::Btn_RecModeloEtiquetaClick(TObject *)
{
    PesquisaCodigo(dbeModeloEtiqueta, "ID_LAYOUT_ETIQUETA_TERCEIROS",
                   QString::fromUtf8("SELECT ID_LAYOUT_ETIQUETA_TERCEIROS \"Código\","
                                     " DESCRICAO \"Descrição\", LEITURAS \"Leituras\""
                                     "  FROM ORLEX_VEN.LAYOUT_ETIQUETA_TERCEIROS"
                                     " WHERE ATIVO = 1"
                                     "   AND UPPER(DESCRICAO) LIKE :WordSearch ORDER BY DESCRICAO"),
                   1, QStringLiteral("Pesquisa Modelo Etiqueta"),
                   &TF_Entidade2_Fornecedor::dbeModeloEtiquetaExit);
}

// Same course as for the file model, but with a single condition after existence, since label
// models have no reception flag to test.
void TF_Entidade2_Fornecedor::dbeModeloEtiquetaExit(TObject *)
{
    if (!Editando())
        return;
    TField *id = Campo("ID_LAYOUT_ETIQUETA_TERCEIROS");
    TField *descricao = Campo("DESCRICAO_MODELO_ETIQUETA");
    if (id->IsNull()) {
        descricao->Clear();
        return;
    }
    descricao->SetValue(PegaValorCampo(
        QStringLiteral("ORLEX_VEN.LAYOUT_ETIQUETA_TERCEIROS"), QStringLiteral("DESCRICAO"),
        QStringLiteral("ID_LAYOUT_ETIQUETA_TERCEIROS"), QString(), id->Value()));
    if (descricao->AsString().isEmpty()) {
        Foca(dbeModeloEtiqueta);
        MessageDlg(QStringLiteral("Modelo Etiqueta escolhido não existe ou ainda não foi "
                                  "cadastrado no Layout Etiqueta Terceiros!"),
                   mtError, {mbOK}, 0);
        id->Clear();
        Abort();
    }
    const QVariant ativo = PegaValorCampo(
        QStringLiteral("ORLEX_VEN.LAYOUT_ETIQUETA_TERCEIROS"), QStringLiteral("ATIVO"),
        QStringLiteral("ID_LAYOUT_ETIQUETA_TERCEIROS"), QString(), id->Value());
    // Only a definite 0 refuses the model; a null ATIVO is accepted like a non-zero one.
    if (ativo.isNull() || ativo.toInt() != 0)
        return;
    Foca(dbeModeloEtiqueta);
    MessageDlg(QStringLiteral("Modelo Etiqueta escolhido não está Ativo!  Por favor, verifique o "
                              "Cadastro de Layout Etiqueta Terceiros!"),
               mtError, {mbOK}, 0);
    id->Clear();
    descricao->Clear();
    Abort();
}

// ---- Save and close --------------------------------------------------------------------

void TF_Entidade2_Fornecedor::B_NovoClick(TObject *) {}

// The checks come before the save, and the order counts: pending exit handling first, so that
// descriptions and codes are settled, then the key, then rows still open on the pages. An Abort in
// any step leaves the method before the modal result is set, and so does a false from
// GravaFornecedor, which keeps the window open for correction.
void TF_Entidade2_Fornecedor::B_GravaClick(TObject *)
{
    ExecutaOnExit();
    VerificaChavePix();
    PostaPendentePaginas();
    if (GravaFornecedor())
        SetModalResult(mrOk);
}

// Closes without saving. Because the result is not mrOk, FormCloseQuery still asks about a record
// being edited.
void TF_Entidade2_Fornecedor::B_SairClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TF_Entidade2_Fornecedor::FormCloseQuery(TObject *, bool &CanClose)
{
    // No question is needed when nothing is being edited or when B_GravaClick has just saved;
    // CanClose then keeps the value it came with.
    if (!Editando() || ModalResult() == mrOk)
        return;
    switch (Application->MessageBox(QStringLiteral("Deseja gravar os dados?"),
                                    QStringLiteral("Mensagem"), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // Exceptions are caught here so that a failed save keeps the window open with the user's
        // data. EAbort has its own branch and stays silent, as Abort in this window follows a
        // message already shown; any other error is reported. Its catch must stay ahead of the
        // general one.
        try {
            PostaPendentePaginas();
            CanClose = GravaFornecedor();
        } catch (const EAbort &) {
            CanClose = false;
        } catch (const std::exception &) {
            CanClose = false;
            Application->HandleException(this);
        }
        break;
    case IDNO:
        // Two steps discard the changes: Cancel drops the edit in progress, and CancelUpdates
        // drops what was posted to the dataset but not yet applied to the database.
        qryFornecedor->Cancel();
        qryFornecedor->CancelUpdates();
        break;
    default:
        // Cancel, or closing the question without an answer, returns to the window with the edit
        // intact.
        CanClose = false;
        break;
    }
}

void TF_Entidade2_Fornecedor::FormClose(TObject *, TCloseAction &)
{
    // The pages are closed before the queries of the window, and the supplier row goes last, so
    // that it is still open while the others are being closed.
    FechaPaginas();
    for (TQuery *q : {Q_Notificacoes, Q_ContaCorrenteEntidade, qryArmazem, qryFornecedor})
        q->Close();
}

void TF_Entidade2_Fornecedor::FormDestroy(TObject *)
{
    // The global pointer is reset only if it refers to this window, so destroying an older
    // instance does not lose a newer one.
    if (F_Entidade2_Fornecedor == this)
        F_Entidade2_Fornecedor = nullptr;
}
