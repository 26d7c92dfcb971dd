// The payable-title detail's origins, header fields with their searches, and the dates,
// currency and charges of the tab "Documento" (see U_Titulo_Pagar_Detalhe.h).
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "payables/PaginaCustoPagar.h"
#include "payables/TituloPagarRegras.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QWidget>

#include <cmath>

using namespace orlex::payables;
using orlex::frame::NovaConsulta;

namespace {

// Dereferences the dataset without a test, so a caller that may run before MainTable is set must
// check it first, as desabilita_origem_avulso and RG_OrigemChange do.
TField *CampoTituloPagar(TDataSet *d, const char *nome)
{
    return d->FieldByName(QString::fromLatin1(nome));
}

// Does nothing for a null, disabled, hidden or otherwise unfocusable control, so the exit handlers
// can name the next field without knowing which state the show or the origin rules left it in.
void FocaCampoPagar(TWinControl *c)
{
    if (c && c->Enabled() && c->Visible() && c->CanFocus())
        c->SetFocus();
}

// A refused value: the message, the focus back in the field, a silent abort.
[[noreturn]] void RecusaCampoPagar(TWinControl *campo, const QString &mensagem, TMsgDlgType tipo)
{
    // The order matters: the message is modal, so the focus is moved only after it is closed, and
    // Abort comes last because it leaves by exception. Callers rely on that and write no else
    // branch; DBDateEdit3Exit, for one, reads the due date right after its null test.
    MessageDlg(mensagem, tipo, {mbOK}, 0);
    FocaCampoPagar(campo);
    Abort();
}

// The search of the later generation over a statement; the chosen column, Null on cancel.
QVariant Pesquisa5Pagar(const QString &sql, int resultado, int campo, int operador)
{
    // Created at the first search and owned by Application, then reused. The result column counts
    // from 1: the supplier search passes 2 and gets CODIGO_FORNECEDOR, the second column of its
    // SELECT.
    if (!F_PesquisaGlobal5)
        F_PesquisaGlobal5 = TF_PesquisaGlobal5::Create(Application);
    return F_PesquisaGlobal5->Open(sql, resultado, campo, operador, pgWordSearch, QString());
}

// The shared search over a statement (the word bound as :wordsearch when offered).
QVariant Pesquisa1Pagar(const QStringList &sql, int resultado, bool palavra,
                        const std::vector<std::pair<QString, QVariant>> &params = {})
{
    // One window serves every call made here, so its query, result column and word option still
    // hold the previous search's values and are all set again below.
    if (!F_PesquisaGlobal)
        F_PesquisaGlobal = TF_PesquisaGlobal::Create(Application);
    TQuery *q = F_PesquisaGlobal->Query;
    // The query is closed before its text is replaced, and the parameters are bound after the
    // text, because it is the new statement that brings them into being.
    q->Close();
    q->SQL()->SetText(sql.join(u'\n'));
    for (const auto &[nome, valor] : params)
        q->ParamByName(nome)->SetValue(valor);
    // Counts from 1, like the column of Pesquisa5Pagar: the bank search passes 2 for CODIGO_BANCO,
    // which stands after NOME.
    F_PesquisaGlobal->ResultField = resultado;
    F_PesquisaGlobal->WordSearch = palavra;
    return F_PesquisaGlobal->Open();
}

// A whole number of the record written into a search statement (the shared searches take
// their statement as text; never a typed text).
QString InteiroPagar(TField *f)
{
    // Rounding to a 64-bit integer keeps every digit and adds no decimal mark. QString::number on
    // the double itself would write 1234567 as 1.23457e+06, which is useless as a code inside the
    // statement.
    return QString::number(qint64(std::llround(f->AsFloat())));
}

// Shared by the searches of the collection place and of the company. It filters on the same
// orlex.empresas_permitidas that VerificaEmpresaPermitida reads, so a company picked here also
// passes the exit check that follows; change the two together.
const QString SqlEmpresasPermitidas = QStringLiteral(
    "select /*PRG #4044*/ codigo_empresa \"Código Empresa\", razao_social \"Razão Social\" from "
    "orlex_fis.empresa where codigo_empresa in (select * from orlex.empresas_permitidas)");

} // namespace

// ---- Origins --------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::ReabreOrigemItens()
{
    // Read again at each rebuild of the list, since it decides whether the group has seven or
    // eight items.
    FAcademico = PegaConfiguracao(QStringLiteral("UTILIZA_ACADEMICO")).toInt() == 1;
    // Captions and stored letters are two parallel lists matched by position, so an origin must be
    // added to both at the same place.
    QStringList itens{QStringLiteral("Notas de Entradas"), QStringLiteral("Contratos"),
                      QStringLiteral("Adiantamento"), QStringLiteral("Outras Despesas"),
                      QStringLiteral("Previsões")};
    QStringList valores{QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A"),
                        QStringLiteral("D"), QStringLiteral("P")};
    // The optional item goes in after the fifth one. Positions 0 to 4 (M, T, A, D, P) are
    // therefore the same in both layouts, which the fixed numbers in desabilita_origem_avulso,
    // habilita_origem_previsao and RG_OrigemClick depend on, while O and L move from 5 and 6 to 6
    // and 7.
    if (FAcademico) {
        itens << QStringLiteral("Acadêmico");
        valores << QStringLiteral("C");
    }
    itens << QStringLiteral("Conversão") << QStringLiteral("Folha Pagamento");
    valores << QStringLiteral("O") << QStringLiteral("L");
    RG_Origem->SetItems(itens);
    RG_Origem->SetValues(valores);
    // The advance cannot be picked by hand. Its item stays in the list so that a title that
    // already has this origin can still show it.
    HabilitaItemOrigem(IndiceOrigem(QStringLiteral("A")), false);
}

int TF_Titulo_Pagar_Detalhe::IndiceOrigem(const QString &valor) const
{
    // Gives -1 for a letter that is not in the group, such as "C" when the academic item was left
    // out. HabilitaItemOrigem ignores a negative index, so the rules can name an origin without
    // testing for it.
    return int(RG_Origem->Values().indexOf(valor));
}

QString TF_Titulo_Pagar_Detalhe::OrigemDoIndice(int indice) const
{
    // An index out of range, including the -1 of a group with nothing chosen, gives an empty
    // string, which RG_OrigemClick treats like the origins that have no invoices.
    return RG_Origem->Values().value(indice);
}

void TF_Titulo_Pagar_Detalhe::HabilitaItemOrigem(int indice, bool habilita)
{
    if (indice >= 0)
        RG_Origem->SetItemEnabled(indice, habilita);
}

// The group's own change event runs at every change of its value, also when the record
// moves; the click rules run only for the user's choice of an item.
void TF_Titulo_Pagar_Detalhe::LigaCliqueOrigem()
{
    // Qt emits idClicked when a button is clicked, not when code changes the checked one, which is
    // what separates this path from RG_OrigemChange. Call it once per button group: a second
    // connection would run the click rules, and their question about the invoices, twice.
    if (auto *grupo = RG_Origem->Widget()->findChild<QButtonGroup *>())
        QObject::connect(grupo, &QButtonGroup::idClicked, RG_Origem->Widget(), [this](int) {
            // A click can still reach the buttons of a read-only group, so the rules are skipped
            // here; they change controls and may write ORIGEM to the row.
            if (!RG_Origem->ReadOnly())
                orlex::ui::Guard(RG_Origem, [this] { RG_OrigemClick(RG_Origem); });
        });
}

void TF_Titulo_Pagar_Detalhe::RegrasOrigemO1aO3()
{
    // Taken from the row, not from the group. A title that is not a conversion cannot be turned
    // into one, while on a conversion the whole group is locked; in edit or insert the payroll
    // item is closed as well.
    const QString origem = CampoTituloPagar(MainTable, "ORIGEM")->AsString();
    // O1.
    if (origem != u"O")
        HabilitaItemOrigem(IndiceOrigem(QStringLiteral("O")), false);
    else
        RG_Origem->SetEnabled(false);
    // O2.
    if (Editando())
        HabilitaItemOrigem(IndiceOrigem(QStringLiteral("L")), false);
    // O3. a payroll title is locked but for the electronic-payment note
    if (origem == u"L") {
        // The lock is a plain list of controls, so a new header field stays open on payroll titles
        // as far as this rule goes until it is added here.
        for (TControl *c : std::initializer_list<TControl *>{
                 DBEdit1,     DBEdit2,       DBEdit13,        DBEdit15,          DBEdit18,
                 DBEdit20,    DBEdit4,       DBEdit7,         dbMultaPerc,       dbMoraPerc,
                 DBEdit12,    DBEdit8,       DBEdit9,         DBEdit14,          DBEdit11,
                 DBEdit16,    DBEdit10,      dbEdtTaxaBoleto, dbdtDocumento,     B_Local,
                 b_Empresa,   B_Especie,     b_Fornecedor,    B_Contrato,        b_Matricula,
                 b_indice,    b_Banco,       DBDateEdit1,     DBDateEdit2,       DBDateEdit3,
                 DBDateEdit4, edmObservacao, DBComboBox1,     AdrockDBCalcEdit4, RG_Origem})
            c->SetEnabled(false);
        // Both flags are needed: an enabled memo that is still read-only would take no text.
        edmObservacaoPagEletronico->SetEnabled(true);
        edmObservacaoPagEletronico->SetReadOnly(false);
    }
}

// Locks the advance item again, because HabilitaOrigens can open items by letter after
// ReabreOrigemItens closed it. The restriction for other expenses and forecasts comes last, since
// it sets the items one by one and would be undone by a later step that enables them.
void TF_Titulo_Pagar_Detalhe::RegrasOrigemO4aO6()
{
    // O4.
    HabilitaItemOrigem(IndiceOrigem(QStringLiteral("A")), false);
    // O5. an advance keeps its origin and supplier and makes no instalments
    if (CampoTituloPagar(MainTable, "ORIGEM")->AsString() == u"A")
        for (TControl *c :
             std::initializer_list<TControl *>{RG_Origem, DBEdit2, b_Fornecedor, b_parcela})
            c->SetEnabled(false);
    // O6.
    desabilita_origem_avulso();
}

// An other-expense or forecast title opened from the list may only be or become "Outras
// Despesas" (buttons 0, 1, 2, 4, 5 and 6 disabled, 3 enabled).
void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso()
{
    // Applies only when the title was opened from the list on screen; a title reached through the
    // goods-return screens keeps the items as the earlier rules left them.
    if (!ListaNaTela() || !MainTable)
        return;
    const QString origem = CampoTituloPagar(MainTable, "ORIGEM")->AsString();
    if (origem != u"D" && origem != u"P")
        return;
    // Works by position, not by letter. Without the academic item these are M, T, A, P, O and L;
    // with it, 5 and 6 are C and O. Position 3 is D in both layouts. Changing the order in
    // ReabreOrigemItens means changing these numbers too.
    for (int i : {0, 1, 2, 4, 5, 6})
        if (i < RG_Origem->Items().size())
            RG_Origem->SetItemEnabled(i, false);
    RG_Origem->SetItemEnabled(3, true);
}

// A forecast that is pending or only visaed, in edit: its main fields open again, and it may
// become "Outras Despesas".
void TF_Titulo_Pagar_Detalhe::habilita_origem_previsao()
{
    // Needs dsEdit exactly, so a forecast still being inserted is left alone. The origin comes
    // from the group here, not from the row.
    if (!MainTable || MainTable->State() != dsEdit || RG_Origem->Value() != u"P")
        return;
    const QString situacao = CampoTituloPagar(MainTable, "SITUACAO_APROVACAO")->AsString();
    if (situacao != u"N" && situacao != u"V")
        return;
    // This reopens what earlier steps closed, so it has to run after the steps that lock fields; a
    // lock applied later would win. The colour is set along with the flag because enabling a
    // control does not reset its background here.
    for (TWinControl *c : std::initializer_list<TWinControl *>{DBDateEdit2, DBDateEdit3, DBEdit7,
                                                               DBEdit1, DBEdit15}) {
        c->SetEnabled(true);
        c->SetColor(clWindow);
    }
    B_Especie->SetEnabled(true);
    for (TCustomEdit *m :
         std::initializer_list<TCustomEdit *>{edmObservacao, edmObservacaoPagEletronico}) {
        m->SetEnabled(true);
        m->SetReadOnly(false);
    }
    // The cost buttons belong to the hosted cost page, so PaginaCusto must already exist when this
    // runs. The group is enabled as a whole first, then narrowed item by item below.
    for (TControl *c : std::initializer_list<TControl *>{
             PaginaCusto->b_adiciona, PaginaCusto->b_modifica, PaginaCusto->b_exclui, RG_Origem})
        c->SetEnabled(true);
    for (int i : {0, 1, 2, 4, 5, 6})
        if (i < RG_Origem->Items().size())
            RG_Origem->SetItemEnabled(i, false);
    RG_Origem->SetItemEnabled(3, true);
}

// O8. a contract title has no save-and-new.
void TF_Titulo_Pagar_Detalhe::RegraOrigemO8()
{
    if (CampoTituloPagar(MainTable, "ORIGEM")->AsString() != u"T")
        return;
    // Save-and-new can be reached from the toolbar and from the menu, and both ways are closed.
    B_Novo->SetVisible(false);
    B_Novo->SetEnabled(false);
    // Closes the gap left by the hidden button: save starts at 0, exit at 76, the separator at
    // 152, and the instalments button 8 pixels later at 160.
    B_Grava->SetLeft(0);
    B_Sair->SetLeft(76);
    ToolButton1->SetLeft(152);
    b_parcela->SetLeft(160);
    Novo1->SetVisible(false);
    Novo1->SetEnabled(false);
    // A shortcut of 0 means none, so the key combination no longer belongs to the hidden item.
    Novo1->SetShortCut(0);
}

// O9. an inbound-invoice title keeps its company and supplier.
void TF_Titulo_Pagar_Detalhe::RegraOrigemO9()
{
    if (CampoTituloPagar(MainTable, "ORIGEM")->AsString() != u"M")
        return;
    for (TControl *c :
         std::initializer_list<TControl *>{DBEdit20, b_Empresa, DBEdit2, b_Fornecedor})
        c->SetEnabled(false);
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemEnter(TObject *)
{
    // Remembers the position on entry, -1 when nothing is chosen, so that RG_OrigemClick can put
    // it back if the user refuses to drop the linked invoices.
    oldOrigem = RG_Origem->ItemIndex();
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemChange(TObject *)
{
    // Runs also when the list moves to another row, so it only shows, hides and places controls
    // and must not write to the record.
    const QString valor = RG_Origem->Value();
    // 1. the invoice caption and tab
    const bool nota = valor == u"M" || valor == u"T" || valor == u"A";
    Label32->SetVisible(nota);
    T_Det33->SetVisible(nota);
    TabSheet6->SetTabVisible(nota);
    // 2. the contract
    const bool contrato = valor == u"T" && MainTable &&
                          CampoTituloPagar(MainTable, "CONTRATO_CAMBIO")->AsFloat() == 0;
    // The contract number is offered for a contract title whose CONTRATO_CAMBIO is 0, and stays
    // hidden while there is no MainTable. RG_OrigemExit repeats the condition before it sends the
    // focus there.
    for (TControl *c : std::initializer_list<TControl *>{Label40, DBEdit18, B_Contrato})
        c->SetVisible(contrato);
    // 3. the enrolment, at its place in the header
    const bool matricula = valor == u"C";
    for (TControl *c : std::initializer_list<TControl *>{lblDocumento, dbdtDocumento, b_Matricula})
        c->SetVisible(matricula);
    // The three controls are placed from code whenever they are shown. The different tops line
    // them up: the edit at 100, its label 4 pixels lower, the button 1 pixel higher.
    if (matricula) {
        dbdtDocumento->SetTop(100);
        dbdtDocumento->SetLeft(622);
        lblDocumento->SetTop(104);
        lblDocumento->SetLeft(565);
        b_Matricula->SetTop(99);
        b_Matricula->SetLeft(698);
    }
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemClick(TObject *)
{
    // The steps below build on each other: the origin sets the invoice tab and the company field,
    // the replication setting may then override the latter, the colours follow the result, and
    // only at the end is the user asked about linked invoices.
    const int indice = RG_Origem->ItemIndex();
    const QString valor = OrigemDoIndice(indice);
    // 1.
    if (valor == u"M") {
        TabSheet6->SetTabVisible(true);
        DBEdit20->SetEnabled(false);
        // Written to the row at once, because PreencheLocalCobrancaUsuario further down looks at
        // ORIGEM in the row, not at the group, and returns at once unless it finds "M" there.
        if (Editando())
            CampoTituloPagar(MainTable, "ORIGEM")->SetAsString(QStringLiteral("M"));
    } else if (valor == u"P") {
        TabSheet6->SetTabVisible(false);
        DBEdit20->SetEnabled(true);
    } else if (valor == u"T" || valor == u"A") {
        TabSheet6->SetTabVisible(true);
        DBEdit20->SetEnabled(false);
    } else {
        TabSheet6->SetTabVisible(false);
        DBEdit20->SetEnabled(true);
    }
    // 2. and 3.
    if (MainTable && MainTable->State() == dsEdit) {
        // For a row in edit, but not one being inserted, this has the last word on the company
        // field and replaces what the origin set above: locked when data replication is in use,
        // open when it is not.
        const bool replicacao =
            PegaConfiguracao(QStringLiteral("UTILIZA_REPLICACAO_DADOS")).toInt() == 1;
        DBEdit20->SetEnabled(!replicacao);
        DBEdit20->SetReadOnly(replicacao);
        b_Empresa->SetEnabled(!replicacao);
    }
    // Must come after both steps above, since the colour is read from the enabled state they
    // leave.
    DBEdit2->SetColor(DBEdit2->Enabled() ? clWindow : clBtnFace);
    DBEdit20->SetColor(DBEdit20->Enabled() ? clWindow : clBtnFace);
    // 4.
    PreencheLocalCobrancaUsuario();
    // 5. away from the invoice origins while invoices are linked: the links go with the save
    if (indice > 2 && HistoricoTemNotas()) {
        // Positions 0 to 2 are inbound invoice, contract and advance in both layouts, so an index
        // above 2 means an origin that carries no invoices. Nothing is asked when no invoice is
        // linked.
        if (MessageDlg(
                QStringLiteral(
                    "As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?"),
                mtWarning, {mbYes, mbNo}, 0) == mrYes) {
            // Only a mark. The links are removed by the save's own steps inside its transaction,
            // so they go together with the new origin or, if the save fails, not at all.
            FDesvinculaNotas = true;
        } else {
            RG_Origem->SetItemIndex(oldOrigem);
            FocaCampoPagar(RG_Origem);
        }
    }
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemExit(TObject *)
{
    // Leads the user from the origin straight to the contract number, under the same condition
    // that makes that field visible.
    if (RG_Origem->Value() == u"T" &&
        CampoTituloPagar(MainTable, "CONTRATO_CAMBIO")->AsFloat() == 0)
        FocaCampoPagar(DBEdit18);
}

void TF_Titulo_Pagar_Detalhe::HabilitaOrigens(bool grupo, const std::vector<bool> &origens)
{
    // The flags follow the letter order of OrigensTituloPagar, which need not be the order on
    // screen, so each letter is looked up in the group. Letters missing from the group are
    // skipped, and the loop ends with the shorter of the two lists.
    RG_Origem->SetEnabled(grupo);
    const auto &letras = OrigensTituloPagar();
    for (std::size_t i = 0; i < letras.size() && i < origens.size(); ++i)
        HabilitaItemOrigem(IndiceOrigem(letras[i]), origens[i]);
}

void TF_Titulo_Pagar_Detalhe::B_ContratoClick(TObject *)
{
    FocaCampoPagar(DBEdit18);
    // This search takes no parameters, so the number goes into the text; one arg call fills both
    // %1 marks. A contract without a supplier fits any title: for supplier 25, NVL gives 25 = 25
    // and the row is listed, while a contract of supplier 30 is left out.
    const QString fornecedor = InteiroPagar(CampoTituloPagar(MainTable, "CODIGO_FORNECEDOR"));
    const QVariant escolha = Pesquisa5Pagar(
        QStringLiteral(
            "SELECT /*PRG #4044*/ C.CODIGO_EMPRESA \"Empresa\", C.ID_CONTRATO \"Contrato\", "
            "F.RAZAO_SOCIAL \"Fornecedor\", C.DATA \"Emissão\", C.DATA_VENCIMENTO "
            "\"Vencimento\", C.VALOR \"Valor\" FROM ORLEX_FIN.CONTRATO C "
            "JOIN ORLEX_FIN.TIPO_CONTRATO T ON C.ID_TIPO_CONTRATO = T.ID_TIPO_CONTRATO "
            "JOIN ORLEX_MAT.FORNECEDOR F ON NVL(C.CODIGO_FORNECEDOR, T.CODIGO_FORNECEDOR_TIT) "
            "= F.CODIGO_FORNECEDOR WHERE T.TIPO IN ('FO','DP','CG') AND "
            "NVL(C.CODIGO_FORNECEDOR, %1) = %1 ORDER BY C.ID_CONTRATO")
            .arg(fornecedor),
        2, 1, 1);
    // The chosen contract meets the conditions of DBEdit18Exit, which tests the same contract
    // types and the same supplier match. The two statements have to be kept alike.
    if (!escolha.isNull() && Editando())
        CampoTituloPagar(MainTable, "ID_CONTRATO")->SetValue(escolha);
}

void TF_Titulo_Pagar_Detalhe::DBEdit18Exit(TObject *)
{
    // The number is checked only on a contract title, and an empty one passes.
    if (RG_Origem->Value() != u"T" || DBEdit18->Text().trimmed().isEmpty())
        return;
    auto q = NovaConsulta(
        {QStringLiteral("SELECT /*PRG #4044*/ C.ID_CONTRATO FROM ORLEX_FIN.CONTRATO C"),
         QStringLiteral(
             "  JOIN ORLEX_FIN.TIPO_CONTRATO T ON T.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO"),
         QStringLiteral(" WHERE T.TIPO IN ('FO','DP','CG') AND C.ID_CONTRATO = :p_id_contrato"),
         QStringLiteral("   AND NVL(C.CODIGO_FORNECEDOR, :p_fornecedor) = :p_fornecedor")});
    // The values are bound from the row. If the row has no supplier, the comparison with null is
    // never true in Oracle, so any contract number is refused until the supplier is filled in.
    q->ParamByName(QStringLiteral("p_id_contrato"))
        ->SetValue(CampoTituloPagar(MainTable, "ID_CONTRATO")->AsVariant());
    q->ParamByName(QStringLiteral("p_fornecedor"))
        ->SetValue(CampoTituloPagar(MainTable, "CODIGO_FORNECEDOR")->AsVariant());
    q->Open();
    if (q->IsEmpty())
        RecusaCampoPagar(DBEdit18, QStringLiteral("Este contrato não pertence a este fornecedor !"),
                         mtWarning);
}

void TF_Titulo_Pagar_Detalhe::b_MatriculaClick(TObject *)
{
    FocaCampoPagar(dbdtDocumento);
    // The enrolments offered are those of the title's company, reached from the enrolment through
    // its grade and course, so the company should be chosen before this search.
    const QString empresa = InteiroPagar(CampoTituloPagar(MainTable, "CODIGO_EMPRESA"));
    const QVariant escolha = Pesquisa5Pagar(
        QStringLiteral(
            "SELECT /*PRG #4044*/ M.ID_MATRICULA \"Matricula\", M.ANO \"Ano\", "
            "M.ID_PESSOA_MATRICULADA \"Código\", P.NOME \"Aluno\", M.SITUACAO \"Situação\" "
            "FROM ORLEX_ACAD.MATRICULA M JOIN ORLEX_ACAD.PESSOA P ON M.ID_PESSOA_MATRICULADA = "
            "P.ID_PESSOA JOIN ORLEX_ACAD.SERIE S ON M.ID_SERIE = S.ID_SERIE JOIN "
            "ORLEX_ACAD.CURSO C ON S.ID_CURSO = C.ID_CURSO WHERE C.CODIGO_EMPRESA = %1 "
            "ORDER BY P.NOME, M.ANO")
            .arg(empresa),
        1, 1, 1);
    // Column 1, ID_MATRICULA, is kept as text in DOCUMENTO.
    if (!escolha.isNull() && Editando())
        CampoTituloPagar(MainTable, "DOCUMENTO")->SetAsString(escolha.toString());
}

// ---- Header fields and searches -------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::CampoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    // Pairs a field with the search button that F3 stands for. With SoHabilitado set, F3 does
    // nothing while the button is disabled; otherwise the button's handler runs whatever state the
    // button is in.
    struct Par {
        TControl *Edit;
        TSpeedButton *Botao;
        bool SoHabilitado;
    };
    const Par pares[] = {{DBEdit13, B_Local, false},           {DBEdit20, b_Empresa, false},
                         {DBEdit15, B_Especie, false},         {DBEdit2, b_Fornecedor, false},
                         {DBEdit4, b_indice, false},           {DBEdit10, b_Banco, false},
                         {DBEdit18, B_Contrato, false},        {dbdtDocumento, b_Matricula, true},
                         {edtFavorecido, btnFavorecido, true}, {edtOrdemExp, btnOrdemVenda, true}};
    for (const Par &p : pares)
        if (Sender == p.Edit) {
            // Cleared before the button is considered, so F3 is used up in these fields even when
            // no search opens.
            Key = 0;
            if (!p.SoHabilitado || p.Botao->Enabled())
                p.Botao->OnClick(p.Botao);
            return;
        }
}

void TF_Titulo_Pagar_Detalhe::VerificaEmpresaPermitida(int codigoEmpresa, TWinControl *edit)
{
    // Refuses with a visible exception instead of a silent abort. Since it does not return for a
    // refused company, the callers put it before their name lookup and need no result from it. The
    // focus is set first, as nothing can run after the throw.
    auto q = NovaConsulta({QStringLiteral(
        "select * from orlex.empresas_permitidas where codigo_empresa = :codigo_empresa")});
    q->ParamByName(QStringLiteral("codigo_empresa"))->SetAsInteger(codigoEmpresa);
    q->Open();
    if (q->IsEmpty()) {
        FocaCampoPagar(edit);
        throw Exception(QStringLiteral("Empresa não permitida!"));
    }
}

void TF_Titulo_Pagar_Detalhe::B_LocalClick(TObject *)
{
    FocaCampoPagar(DBEdit13);
    const QVariant escolha = Pesquisa5Pagar(SqlEmpresasPermitidas, 1, 2, 1);
    if (escolha.isNull() || !Editando())
        return;
    CampoTituloPagar(MainTable, "CODIGO_EMPRESA_LOCAL")->SetValue(escolha);
    // Storing the code does not make the field lose the focus, so its exit handler is called by
    // hand to check the company and fill in its name. The other searches that call an exit handler
    // do so for the same reason.
    DBEdit13Exit(DBEdit13);
}

void TF_Titulo_Pagar_Detalhe::b_EmpresaClick(TObject *)
{
    FocaCampoPagar(DBEdit20);
    const QVariant escolha = Pesquisa5Pagar(SqlEmpresasPermitidas, 1, 2, 1);
    if (escolha.isNull() || !Editando())
        return;
    CampoTituloPagar(MainTable, "CODIGO_EMPRESA")->SetValue(escolha);
    DBEdit20Exit(DBEdit20);
}

void TF_Titulo_Pagar_Detalhe::DBEdit13Exit(TObject *)
{
    if (!Editando() || DBEdit13->Text().trimmed().isEmpty())
        return;
    TField *local = CampoTituloPagar(MainTable, "CODIGO_EMPRESA_LOCAL");
    // The check comes before the lookup: a company outside the user's list leaves by exception,
    // and its name is never brought into the row.
    VerificaEmpresaPermitida(local->AsInteger(), DBEdit13);
    CampoTituloPagar(MainTable, "RAZAO_SOCIAL_LOCAL")
        ->SetAsString(
            PegaValorCampo(QStringLiteral("ORLEX_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                           QStringLiteral("Codigo_Empresa"), QString(), local->AsVariant())
                .toString());
}

void TF_Titulo_Pagar_Detalhe::DBEdit20Exit(TObject *)
{
    if (!Editando() || DBEdit20->Text().trimmed().isEmpty())
        return;
    TField *empresa = CampoTituloPagar(MainTable, "CODIGO_EMPRESA");
    VerificaEmpresaPermitida(empresa->AsInteger(), DBEdit20);
    // The collection place depends on the company, so it is worked out again for the new one,
    // after the permission check; it has an effect only on an inbound-invoice title.
    PreencheLocalCobrancaUsuario();
    CampoTituloPagar(MainTable, "RAZAO_SOCIAL_EMPRESA")
        ->SetAsString(
            PegaValorCampo(QStringLiteral("ORLEX_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                           QStringLiteral("Codigo_Empresa"), QString(), empresa->AsVariant())
                .toString());
}

// The user's collection place for the company is imposed on an inbound-invoice title.
void TF_Titulo_Pagar_Detalhe::PreencheLocalCobrancaUsuario()
{
    if (!MainTable || CampoTituloPagar(MainTable, "ORIGEM")->AsString() != u"M")
        return;
    auto q = NovaConsulta(
        {QStringLiteral("SELECT /*PRG #4044*/ p.CODIGO_EMPRESA_LOCAL, e.RAZAO_SOCIAL"),
         QStringLiteral("  FROM ORLEX_FIN.PARAMETRO_LOCAL_COBRANCA p"),
         QStringLiteral("  JOIN ORLEX_FIS.EMPRESA e ON p.CODIGO_EMPRESA_LOCAL = e.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE p.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
         QStringLiteral("   AND UPPER(p.USUARIO) = UPPER(USER)")});
    // The setting is found by the title's company and by the database user of the session,
    // compared without regard to case.
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        ->SetAsInteger(CampoTituloPagar(MainTable, "CODIGO_EMPRESA")->AsInteger());
    q->Open();
    // With no collection place set for this user and company the choice is free, so a lock left by
    // another company is taken off.
    if (q->IsEmpty()) {
        DBEdit13->SetEnabled(true);
        DBEdit13->SetColor(clWindow);
        B_Local->SetEnabled(true);
        return;
    }
    TField *local = CampoTituloPagar(MainTable, "CODIGO_EMPRESA_LOCAL");
    // A new title gets the user's place whatever it held before; a stored one only if its place is
    // empty or 0. With 7 configured, a title in edit that holds 5 keeps 5, while a new one becomes
    // 7. A title only viewed is not written.
    if (Inserindo() || (Editando() && (local->IsNull() || local->AsFloat() == 0))) {
        local->SetValue(q->Fields(0)->AsVariant());
        CampoTituloPagar(MainTable, "RAZAO_SOCIAL_LOCAL")->SetValue(q->Fields(1)->AsVariant());
    }
    // The field is locked whenever a setting exists, also when the row kept a different place.
    DBEdit13->SetEnabled(false);
    DBEdit13->SetColor(clMenu);
    B_Local->SetEnabled(false);
}

void TF_Titulo_Pagar_Detalhe::B_EspecieClick(TObject *)
{
    FocaCampoPagar(DBEdit15);
    // Lists only the kinds granted to the user, by the same EXISTS test that DBEdit15Exit makes on
    // a typed code. If one statement changes alone, this list could offer a kind that the exit
    // then refuses.
    const QVariant escolha = Pesquisa1Pagar(
        {QStringLiteral(
             "SELECT /*PRG #4044*/ E.DESCRICAO \"Descrição\", E.CODIGO_ESPECIE \"Código\""),
         QStringLiteral("  FROM ORLEX_FIN.ESPECIE_TITULO E"),
         QStringLiteral(" WHERE EXISTS (SELECT 1 FROM ORLEX_FIN.ESPECIE_TITULO_USUARIO eu"),
         QStringLiteral("               WHERE eu.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO"),
         QStringLiteral("                 AND eu.USUARIO = :usuario)"),
         QStringLiteral(" ORDER BY E.DESCRICAO")},
        2, false, {{QStringLiteral("usuario"), PegaUsuario().trimmed().toUpper()}});
    if (escolha.isNull() || !Editando())
        return;
    CampoTituloPagar(MainTable, "CODIGO_ESPECIE")->SetValue(escolha);
    DBEdit15Exit(DBEdit15);
}

void TF_Titulo_Pagar_Detalhe::DBEdit15Exit(TObject *)
{
    if (!Editando())
        return;
    TField *codigo = CampoTituloPagar(MainTable, "CODIGO_ESPECIE");
    QString descricao;
    // An empty code skips the query and leaves the description empty, so it ends in the same
    // refusal as a kind that is unknown or not granted: while the row is being edited, the field
    // cannot be left blank.
    if (!DBEdit15->Text().trimmed().isEmpty()) {
        auto q = NovaConsulta(
            {QStringLiteral("SELECT /*PRG #4044*/ E.DESCRICAO FROM ORLEX_FIN.ESPECIE_TITULO E"),
             QStringLiteral(" WHERE E.CODIGO_ESPECIE = :codigo"),
             QStringLiteral("   AND EXISTS (SELECT 1 FROM ORLEX_FIN.ESPECIE_TITULO_USUARIO eu"),
             QStringLiteral(
                 "               WHERE eu.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO"),
             QStringLiteral("                 AND eu.USUARIO = :usuario)")});
        q->ParamByName(QStringLiteral("codigo"))->SetAsString(codigo->AsString());
        q->ParamByName(QStringLiteral("usuario"))->SetAsString(PegaUsuario().trimmed().toUpper());
        q->Open();
        if (!q->IsEmpty())
            descricao = q->Fields(0)->AsString();
    }
    if (descricao.isEmpty()) {
        // Code and description are emptied before the refusal, because RecusaCampoPagar does not
        // return and the rejected kind would otherwise stay in the row.
        codigo->Clear();
        CampoTituloPagar(MainTable, "DESCRICAO_ESPECIE_TITULO")->Clear();
        RecusaCampoPagar(
            DBEdit15,
            QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"),
            mtInformation);
    }
    CampoTituloPagar(MainTable, "DESCRICAO_ESPECIE_TITULO")->SetAsString(descricao);
}

void TF_Titulo_Pagar_Detalhe::DBEdit1Exit(TObject *)
{
    if (!Editando())
        return;
    TField *numero = CampoTituloPagar(MainTable, "NUMERO_TITULO");
    const QString limpo = LimpaNumeroTituloPagar(DBEdit1->Text());
    // Assigned only when the cleaned text differs from what the row holds, so passing through the
    // field with a good number does not touch the record.
    if (limpo != numero->AsString())
        numero->SetAsString(limpo);
}

void TF_Titulo_Pagar_Detalhe::b_FornecedorClick(TObject *)
{
    FocaCampoPagar(DBEdit2);
    const QVariant escolha = Pesquisa5Pagar(
        QStringLiteral(
            "SELECT /*PRG #4044*/ F.RAZAO_SOCIAL \"Nome\", F.CODIGO_FORNECEDOR \"Código\", "
            "F.CGC \"CNPJ\", F.NOME_FANTASIA \"Nome Fantasia\" FROM ORLEX_MAT.FORNECEDOR F "
            "JOIN ORLEX_VEN.V_ENTIDADE e ON e.ID_ENTIDADE = F.ID_ENTIDADE "
            "WHERE F.SITUACAO = 'A'"),
        2, 1, 1);
    if (escolha.isNull() || !Editando())
        return;
    CampoTituloPagar(MainTable, "CODIGO_FORNECEDOR")->SetValue(escolha);
    // Fills the name, tax number and person type for the code just stored, and repeats the checks
    // on the supplier.
    DBEdit2Exit(DBEdit2);
}

void TF_Titulo_Pagar_Detalhe::DBEdit2Exit(TObject *)
{
    if (!Editando() || DBEdit2->Text().trimmed().isEmpty())
        return;
    auto q = NovaConsulta(
        {QStringLiteral("SELECT /*PRG #4044*/ CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC,"),
         QStringLiteral("       ORLEX_MAT.SITUACAO_FORNECEDOR(CODIGO_FORNECEDOR) SITUACAO, "
                        "TIPO_PESSOA, ID_ENTIDADE"),
         QStringLiteral("  FROM ORLEX_MAT.FORNECEDOR"),
         QStringLiteral(" WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND SITUACAO = 'A'")});
    q->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))
        ->SetValue(CampoTituloPagar(MainTable, "CODIGO_FORNECEDOR")->AsVariant());
    q->Open();
    // 1. unknown or inactive: only the name cleared
    if (q->IsEmpty()) {
        // Not a refusal: the typed code stays in the row and the user may move on, with the
        // missing name as the only sign.
        CampoTituloPagar(MainTable, "RAZAO_SOCIAL_FORNECEDOR")->Clear();
        return;
    }
    // 2. to 4.
    CampoTituloPagar(MainTable, "RAZAO_SOCIAL_FORNECEDOR")
        ->SetValue(q->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsVariant());
    CampoTituloPagar(MainTable, "CGC_FORNECEDOR")
        ->SetValue(q->FieldByName(QStringLiteral("CGC"))->AsVariant());
    CampoTituloPagar(MainTable, "TIPO_PESSOA_FORNECEDOR")
        ->SetValue(q->FieldByName(QStringLiteral("TIPO_PESSOA"))->AsVariant());
    // The supplier's data is already in the row at this point, so the two refusals below show who
    // is meant. A supplier without an entity skips the first one.
    TField *entidade = q->FieldByName(QStringLiteral("ID_ENTIDADE"));
    if (!entidade->IsNull() && EntidadeAtiva(entidade->AsFloat()) == 0)
        RecusaCampoPagar(
            DBEdit2,
            QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. "
                           "Verificar o Cadastro de Entidades! "),
            mtError);
    if (q->FieldByName(QStringLiteral("SITUACAO"))->AsString() == u"B") {
        // Does the same as RecusaCampoPagar (message, focus, abort) but with a titled box, which
        // that helper does not offer.
        Application->MessageBox(
            QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"),
            QStringLiteral("Fornecedor bloqueado"), MB_OK | MB_ICONWARNING);
        FocaCampoPagar(DBEdit2);
        Abort();
    }
}

void TF_Titulo_Pagar_Detalhe::b_BancoClick(TObject *)
{
    FocaCampoPagar(DBEdit10);
    // The statement has a :wordsearch parameter, so the last argument is true and the search
    // window supplies the word; the searches by kind and by index have no such parameter and pass
    // false.
    const QVariant escolha = Pesquisa1Pagar(
        {QStringLiteral("SELECT /*PRG #4044*/ NOME \"Banco\", CODIGO_BANCO \"Código\""),
         QStringLiteral("  FROM ORLEX_FIN.BANCO WHERE NOME LIKE :wordsearch")},
        2, true);
    if (escolha.isNull() || !Editando())
        return;
    CampoTituloPagar(MainTable, "CODIGO_BANCO")->SetValue(escolha);
    DBEdit10Exit(DBEdit10);
}

void TF_Titulo_Pagar_Detalhe::DBEdit10Exit(TObject *)
{
    if (!Editando() || DBEdit10->Text().trimmed().isEmpty())
        return;
    // A code the lookup does not find is not refused here: an empty result simply becomes an empty
    // name.
    CampoTituloPagar(MainTable, "NOME_BANCO")
        ->SetAsString(PegaValorCampo(QStringLiteral("ORLEX_FIN.Banco"), QStringLiteral("Nome"),
                                     QStringLiteral("Codigo_Banco"), QString(),
                                     CampoTituloPagar(MainTable, "CODIGO_BANCO")->AsVariant())
                          .toString());
}

void TF_Titulo_Pagar_Detalhe::btnFavorecidoClick(TObject *)
{
    // The payees offered depend on the supplier, so without one there is nothing to search. The
    // user gets a message and the handler just returns, without an abort.
    TField *fornecedor = CampoTituloPagar(MainTable, "CODIGO_FORNECEDOR");
    if (fornecedor->IsNull() || fornecedor->AsString().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Informe o Fornecedor!"), mtError, {mbOK}, 0);
        return;
    }
    FocaCampoPagar(edtFavorecido);
    // The supplier appears twice in the statement: F2 is the title's supplier, whose entity holds
    // the accounts, and F is the favoured party of each account. Column 1, the code of F, is
    // returned.
    const QVariant escolha = Pesquisa5Pagar(
        QStringLiteral("SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\", "
                       "CCE.CONTA || '-' || CCE.DIGITO_CONTA \"Conta\", CCE.AGENCIA || '-' || "
                       "CCE.DIGITO_AGENCIA \"Agência\", F.CGC \"CNPJ\" "
                       "FROM ORLEX_FIN.CONTA_CORRENTE_ENTIDADE CCE "
                       "JOIN ORLEX_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO "
                       "JOIN ORLEX_MAT.FORNECEDOR F2 ON CCE.ID_ENTIDADE = F2.ID_ENTIDADE "
                       "WHERE F2.CODIGO_FORNECEDOR = %1")
            .arg(InteiroPagar(fornecedor)),
        1, 2, 3);
    if (escolha.isNull() || !Editando())
        return;
    CampoTituloPagar(MainTable, "CODIGO_FAVORECIDO")->SetValue(escolha);
    edtFavorecidoExit(edtFavorecido);
}

void TF_Titulo_Pagar_Detalhe::edtFavorecidoExit(TObject *)
{
    // Does not ask for edit mode, because the caption and the mask at the end are also wanted for
    // a title that is only viewed; what goes into the row is guarded further down. A code that is
    // null or 0 means no payee.
    TField *codigo = CampoTituloPagar(MainTable, "CODIGO_FAVORECIDO");
    if (codigo->IsNull() || codigo->AsFloat() == 0)
        return;
    auto q = NovaConsulta(
        {QStringLiteral(
             "SELECT F.ID_ENTIDADE, F.RAZAO_SOCIAL, F.CGC, F.TIPO_PESSOA, CCE.CODIGO_BANCO,"),
         QStringLiteral("       CCE.AGENCIA, CCE.DIGITO_AGENCIA, CCE.CONTA, CCE.DIGITO_CONTA,"),
         QStringLiteral("       B.NOME NOME_BANCO, CCE.TIPO_PESSOA_FAVORECIDO"),
         QStringLiteral("  FROM ORLEX_FIN.CONTA_CORRENTE_ENTIDADE CCE"),
         QStringLiteral(
             "  JOIN ORLEX_MAT.FORNECEDOR F ON CCE.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE"),
         QStringLiteral("  JOIN ORLEX_MAT.FORNECEDOR F2 ON CCE.ID_ENTIDADE = F2.ID_ENTIDADE"),
         QStringLiteral("  JOIN ORLEX_FIN.BANCO B ON CCE.CODIGO_BANCO = B.CODIGO_BANCO"),
         QStringLiteral(
             " WHERE F.CODIGO_FORNECEDOR = :favorecido AND F2.CODIGO_FORNECEDOR = :fornecedor")});
    q->ParamByName(QStringLiteral("favorecido"))->SetAsFloat(codigo->AsFloat());
    q->ParamByName(QStringLiteral("fornecedor"))
        ->SetAsFloat(CampoTituloPagar(MainTable, "CODIGO_FORNECEDOR")->AsFloat());
    q->Open();
    const bool escreve = Editando();
    // Lets the rest of the handler run the same way in both modes: in edit or insert it stores the
    // value, otherwise it does nothing.
    const auto poe = [&](const char *campo, const QVariant &valor) {
        if (escreve)
            CampoTituloPagar(MainTable, campo)->SetValue(valor);
    };
    // No account links this payee to the supplier, so the five fields shown on the tab are emptied
    // before the refusal, which comes also when the title is only viewed.
    if (q->IsEmpty()) {
        for (const char *campo : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV",
                                  "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"})
            poe(campo, QVariant());
        RecusaCampoPagar(edtFavorecido,
                         QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"),
                         mtWarning);
    }
    // Reads by position in the SELECT above, counted from 0, so a column added or moved there
    // shifts all the numbers below: 4 is the bank's code, 5 and 6 the branch and its digit, 7 and
    // 8 the account and its digit, 9 the bank's name.
    const auto texto = [&q](int i) { return q->Fields(i)->AsString(); };
    poe("RAZAO_FAVORECIDO", texto(1));
    poe("CGC_FAVORECIDO", texto(2));
    // Joined texts for display: account 4567 with digit 8 becomes "4567-8". The same parts are
    // stored again one by one in the fields ending in _CCE.
    poe("BANCO_FAV", texto(4) + u'-' + texto(9));
    poe("CODIGO_AGENCIA_FAV", texto(5) + u'-' + texto(6));
    poe("CONTA_CORRENTE_FAV", texto(7) + u'-' + texto(8));
    poe("CODIGO_BANCO_FAVORECIDO_CCE", q->Fields(4)->AsVariant());
    poe("TIPO_PESSOA_FAVORECIDO_CCE", texto(10));
    poe("CONTA_FAVORECIDO_CCE", texto(7));
    poe("DIGITO_CONTA_FAVORECIDO_CCE", texto(8));
    poe("AGENCIA_FAVORECIDO_CCE", texto(5));
    poe("DIGITO_AGENCIA_CCE", texto(6));
    lblCNPJ->SetCaption(texto(10) == u"J" ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    // The query has to be closed for the new person type to take effect. Its first column is the
    // mask for that type; with no row the mask is removed, so one from an earlier payee cannot
    // remain on the field.
    Q_Aux->Close();
    Q_Aux->ParamByName(QStringLiteral("TIPO_ENTIDADE"))->SetAsString(texto(10));
    Q_Aux->Open();
    CampoTituloPagar(MainTable, "CGC_FAVORECIDO")
        ->SetEditMask(Q_Aux->IsEmpty() ? QString() : Q_Aux->Fields(0)->AsString());
}

void TF_Titulo_Pagar_Detalhe::btnOrdemVendaClick(TObject *)
{
    const QVariant escolha = Pesquisa5Pagar(
        QStringLiteral(
            "SELECT /*PRG #7801*/ O.DESCRICAO \"Descrição\", O.ID_ORDEM_VENDA \"Nº Orden de "
            "Venda\", "
            "O.NUMERO_REFERENCIA_FRIGORIFICO \"N° Ref. Frigorífico\", "
            "O.NUMERO_REFERENCIA_CLIENTE \"N° Ref. Cliente\" FROM ORLEX_VEN.ORDEM_VENDA O"),
        2, 1, 1);
    if (escolha.isNull())
        return;
    // Outside edit the number goes only into the box, so the exit call below can still show the
    // order's description while the row stays as it is.
    if (Editando())
        CampoTituloPagar(MainTable, "ID_ORDEM_VENDA")->SetValue(escolha);
    else
        edtOrdemExp->SetText(QString::number(qint64(std::llround(escolha.toDouble()))));
    edtOrdemExpExit(edtOrdemExp);
}

// The order's description beside its number; a text that is no number names no order.
void TF_Titulo_Pagar_Detalhe::edtOrdemExpExit(TObject *)
{
    // The conversion reports through the flag whether the whole text was a number. Empty text
    // fails as well, so clearing the box also clears the description.
    bool numero = false;
    const double id = edtOrdemExp->Text().trimmed().toDouble(&numero);
    lblOrdemVenda->SetCaption(numero
                                  ? PegaValorCampo(QStringLiteral("ORLEX_VEN.ordem_venda"),
                                                   QStringLiteral("Descricao"),
                                                   QStringLiteral("id_ordem_Venda"), QString(), id)
                                        .toString()
                                  : QString());
}

// ---- Dates ----------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit(TObject *)
{
    if (!Editando() || !DBDateEdit3->CanFocus() ||
        !CampoTituloPagar(MainTable, "DATA_VENCIMENTO")->IsNull())
        return;
    // The original due date only fills a gap: an empty DATA_VENCIMENTO takes its value, while a
    // date already there is kept. Nothing is copied when the due date field cannot take the focus,
    // as when it is locked.
    TField *original = CampoTituloPagar(MainTable, "DATA_VENCIMENTO_ORIGINAL");
    if (!original->IsNull())
        CampoTituloPagar(MainTable, "DATA_VENCIMENTO")->SetAsDateTime(original->AsDateTime());
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit(TObject *)
{
    TField *vencimento = CampoTituloPagar(MainTable, "DATA_VENCIMENTO");
    // Comes first because the comparison below needs a due date, and this call does not return.
    if (vencimento->IsNull())
        RecusaCampoPagar(DBDateEdit3, QStringLiteral("Atenção! Informe a data de vencimento! "),
                         mtInformation);
    TField *desconto = CampoTituloPagar(MainTable, "DATA_DESCONTO");
    // The whole part of these values is the day and the fraction the time, so floor compares days
    // only: 45000.25 against 45000.75 is the same day and passes.
    if (!desconto->IsNull() &&
        std::floor(vencimento->AsFloat()) < std::floor(desconto->AsFloat())) {
        MessageDlg(QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a "
                                  "Data de Vencimento do Título!"),
                   mtInformation, {mbOK}, 0);
        // The message is shown in any mode, but the date is removed only from a row being edited.
        // There is no abort: the user is taken to the discount date instead of back to the due
        // date.
        if (Editando())
            desconto->Clear();
        FocaCampoPagar(DBDateEdit4);
    }
}

// The discount date check (exit of the discount date and of the fine amount): an empty due
// date counts as the distant past.
void TF_Titulo_Pagar_Detalhe::DBDateEdit4Exit(TObject *)
{
    TField *vencimento = CampoTituloPagar(MainTable, "DATA_VENCIMENTO");
    TField *desconto = CampoTituloPagar(MainTable, "DATA_DESCONTO");
    const double v = vencimento->IsNull() ? -1e9 : std::floor(vencimento->AsFloat());
    if (!desconto->IsNull() && v < std::floor(desconto->AsFloat())) {
        MessageDlg(QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a "
                                  "Data de Vencimento do Título!"),
                   mtInformation, {mbOK}, 0);
        if (Editando())
            desconto->Clear();
        FocaCampoPagar(DBDateEdit4);
    }
    // Last on purpose, so that the net amount is worked out from the row as it is after a refused
    // discount date was cleared.
    Calcula_Valor_Liquido();
}

// ---- Currency -------------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::b_indiceClick(TObject *)
{
    FocaCampoPagar(DBEdit4);
    const QVariant escolha = Pesquisa1Pagar(
        {QStringLiteral("SELECT /*PRG #4044*/ DESCRICAO \"Descricao\", CODIGO_INDICE \"Código\""),
         QStringLiteral("  FROM ORLEX_FIN.INDICE")},
        2, false);
    if (escolha.isNull() || !Editando())
        return;
    CampoTituloPagar(MainTable, "CODIGO_INDICE")->SetValue(escolha);
    DBEdit4Exit(DBEdit4);
}

void TF_Titulo_Pagar_Detalhe::DBEdit4Exit(TObject *)
{
    TField *indice = CampoTituloPagar(MainTable, "CODIGO_INDICE");
    // 1.
    if (Editando()) {
        // An empty code is reported and the focus returned, but without an abort, so the currency
        // steps further down still run.
        if (!DBEdit4->Text().trimmed().isEmpty())
            CampoTituloPagar(MainTable, "DESCRICAO_INDICE")
                ->SetAsString(
                    PegaValorCampo(QStringLiteral("ORLEX_FIN.indice"), QStringLiteral("Descricao"),
                                   QStringLiteral("Codigo_indice"), QString(), indice->AsVariant())
                        .toString());
        else {
            MessageDlg(QStringLiteral("Moeda Inválida"), mtWarning, {mbOK}, 0);
            FocaCampoPagar(DBEdit4);
        }
        // The other amounts take over the display format of VALOR, so that they show the same
        // decimals as the title's value.
        const QString formato = CampoTituloPagar(MainTable, "VALOR")->DisplayFormat();
        for (const char *nome : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
            CampoTituloPagar(MainTable, nome)->SetDisplayFormat(formato);
    }
    // 2. today's rate of an index other than the two currencies of the configuration
    const double nacional = PegaConfiguracao(QStringLiteral("MOEDA_NACIONAL")).toDouble();
    const double estrangeira = PegaConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1")).toDouble();
    const bool outra =
        !indice->IsNull() && indice->AsFloat() != nacional && indice->AsFloat() != estrangeira;
    if (outra && Editando()) {
        // The database builds the whole text: today's date, a dash and the rate with three
        // decimals, so 5.4321 shows as 5.432 with the session's own decimal mark.
        auto q = NovaConsulta({QStringLiteral(
            "SELECT /*PRG #4044*/ TO_CHAR(TRUNC(SYSDATE), 'DD/MM/YYYY') || ' - ' || "
            "TO_CHAR(orlex_fin.valor_indice(:codigo_indice,TRUNC(SYSDATE)),'FM9990D000') "
            "Cotacao_Dia From dual")});
        q->ParamByName(QStringLiteral("codigo_indice"))->SetAsFloat(indice->AsFloat());
        q->Open();
        CampoTituloPagar(MainTable, "COTACAO_DIA")->SetValue(q->Fields(0)->AsVariant());
    }
    HistoricoCotacaoDiaVisivel(outra);
    // 3. and 4.
    ConfiguraFechamentoCambio();
    // Wider than the test above. If the national currency is 1 and the configured foreign one 2,
    // index 1 shows neither, index 2 shows the currency panels only, and index 3 shows the panels
    // and the rate of the day.
    const bool estrangeiro = indice->AsFloat() != nacional;
    HistoricoMostraPaineisMoeda(estrangeiro);
}

// The exchange-closing panel is shown exactly for a title in another currency than the
// national one; a national-currency title keeps no exchange-closing data (cleared while the
// row is in edit; a title only viewed is left as stored).
void TF_Titulo_Pagar_Detalhe::ConfiguraFechamentoCambio()
{
    // Stays false, and the panel hidden, if the configuration has no row or cannot be read.
    bool visivel = false;
    try {
        auto q = NovaConsulta(
            {QStringLiteral("SELECT /*PRG #4044*/ moeda_nacional FROM orlex.config_orlex")});
        q->Open();
        if (!q->IsEmpty())
            visivel =
                CampoTituloPagar(MainTable, "CODIGO_INDICE")->AsFloat() != q->Fields(0)->AsFloat();
    } catch (const EAbort &) {
        // An abort has to pass through, and its handler has to stand before the general one, which
        // would otherwise swallow it as an ordinary error.
        throw;
    } catch (const Exception &) {
        visivel = false;
    }
    pnlFechamentoCambio->SetVisible(visivel);
    if (visivel || !Editando())
        return;
    TField *data = CampoTituloPagar(MainTable, "DATA_FECHAMENTO_CAMBIO");
    // Each field is changed only if it holds something, so a row without exchange data is not
    // touched.
    if (!data->IsNull())
        data->Clear();
    TField *valor = CampoTituloPagar(MainTable, "VALOR_FECHAMENTO_CAMBIO");
    if (!valor->IsNull() && valor->AsFloat() != 0)
        valor->SetAsFloat(0);
}

// ---- Value, fine and interest ---------------------------------------------------------------

// The value exit (also of the exchange-closing value): the cost rebuild marked for the save,
// the fine and interest amounts from their percentages, and for a new title its amounts in the
// title's and the national currency at today's rate.
void TF_Titulo_Pagar_Detalhe::DBEdit7Exit(TObject *)
{
    FRecompoeCusto = true;
    // The percentages apply to VALOR, so both amounts are worked out again from the new value by
    // the handlers of the percentage fields, which also refresh the net amount.
    dbMultaPercExit(dbMultaPerc);
    dbMoraPercExit(dbMoraPerc);
    if (!Inserindo())
        return;
    const auto [cambio, cotacaoHoje] = HistoricoCotacao();
    TField *indice = CampoTituloPagar(MainTable, "CODIGO_INDICE");
    double r = PegaCotacaoIndiceHoje(indice->AsFloat());
    // A rate of 0 would turn the converted amounts into 0, so the value is then taken one to one.
    if (r == 0)
        r = 1;
    const double valor = CampoTituloPagar(MainTable, "VALOR")->AsFloat();
    const double nacional = PegaConfiguracao(QStringLiteral("MOEDA_NACIONAL")).toDouble();
    // In a foreign currency VALOR_TOTAL keeps the title's currency and VALOR_TITULO the national
    // amount: 100 at a rate of 5 gives 100 and 500. In the national currency the two change
    // places. In both cases VALOR_ATUALIZADO is the converted amount (500) and VALOR_ABERTO the
    // plain one (100).
    if (indice->AsFloat() != nacional) {
        CampoTituloPagar(MainTable, "VALOR_TOTAL")->SetAsFloat(valor);
        CampoTituloPagar(MainTable, "VALOR_TITULO")->SetAsFloat(valor * r);
    } else {
        CampoTituloPagar(MainTable, "VALOR_TOTAL")->SetAsFloat(valor * r);
        CampoTituloPagar(MainTable, "VALOR_TITULO")->SetAsFloat(valor);
    }
    CampoTituloPagar(MainTable, "VALOR_ATUALIZADO")->SetAsFloat(valor * r);
    CampoTituloPagar(MainTable, "VALOR_ABERTO")->SetAsFloat(valor);
    CampoTituloPagar(MainTable, "VALOR_CAMBIO")->SetValue(cambio);
    CampoTituloPagar(MainTable, "COTACAO_HOJE")->SetValue(cotacaoHoje);
}

void TF_Titulo_Pagar_Detalhe::dbMultaPercExit(TObject *)
{
    // A percentage of 2 on 1000 gives a fine of 20. With no percentage, an amount typed by hand is
    // kept.
    if (Editando() && CampoTituloPagar(MainTable, "JUROS_MULTA")->AsFloat() > 0)
        CampoTituloPagar(MainTable, "MULTA")
            ->SetAsFloat(CampoTituloPagar(MainTable, "VALOR")->AsFloat() *
                         CampoTituloPagar(MainTable, "JUROS_MULTA")->AsFloat() / 100);
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbMoraPercExit(TObject *)
{
    if (!Editando())
        return;
    // The percentage is per day: 0.1 on 1000 gives 1 a day. As with the fine, 0 leaves the typed
    // amount alone.
    if (CampoTituloPagar(MainTable, "JUROS_MORA")->AsFloat() > 0)
        CampoTituloPagar(MainTable, "MORA_DIARIA")
            ->SetAsFloat(CampoTituloPagar(MainTable, "VALOR")->AsFloat() *
                         CampoTituloPagar(MainTable, "JUROS_MORA")->AsFloat() / 100);
    // Daily interest and a fixed interest amount exclude each other. Here the daily one wins and
    // the fixed one goes to 0; DBEdit12Exit does the reverse, so the field left last decides.
    if (CampoTituloPagar(MainTable, "MORA_DIARIA")->AsFloat() != 0 &&
        CampoTituloPagar(MainTable, "VALOR_JUROS")->AsFloat() != 0)
        CampoTituloPagar(MainTable, "VALOR_JUROS")->SetAsFloat(0);
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit12Exit(TObject *)
{
    if (!Editando())
        return;
    if (CampoTituloPagar(MainTable, "VALOR_JUROS")->AsFloat() != 0 &&
        CampoTituloPagar(MainTable, "MORA_DIARIA")->AsFloat() != 0) {
        // The percentage has to go together with the daily amount. If it stayed, the next exit of
        // the value field would work out the daily amount again through dbMoraPercExit, and that
        // would wipe the fixed interest just entered.
        CampoTituloPagar(MainTable, "MORA_DIARIA")->SetAsFloat(0);
        CampoTituloPagar(MainTable, "JUROS_MORA")->SetAsFloat(0);
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit9Exit(TObject *)
{
    Calcula_Valor_Liquido();
}

// ---- Discounts and fee ----------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::AdrockDBCalcEdit4Exit(TObject *)
{
    if (!Editando())
        return;
    // Any fixed discount opens its limit date and its type; without one both are closed and the
    // date is emptied, so no limit date remains for a discount that does not exist.
    if (CampoTituloPagar(MainTable, "DESCONTO")->AsFloat() != 0) {
        // The controls are enabled before the focus moves, since FocaCampoPagar passes over a
        // disabled one.
        DBDateEdit4->SetEnabled(true);
        DBComboBox1->SetEnabled(true);
        DBComboBox1->SetColor(clWindow);
        FocaCampoPagar(DBComboBox1);
        // A fixed discount and a daily one exclude each other: entering the fixed one removes the
        // daily one, and DBEdit16Exit does the opposite.
        if (CampoTituloPagar(MainTable, "DESCONTO_DIARIO")->AsFloat() != 0)
            CampoTituloPagar(MainTable, "DESCONTO_DIARIO")->SetAsFloat(0);
    } else {
        if (!CampoTituloPagar(MainTable, "DATA_DESCONTO")->IsNull())
            CampoTituloPagar(MainTable, "DATA_DESCONTO")->Clear();
        DBDateEdit4->SetEnabled(false);
        DBComboBox1->SetEnabled(false);
        DBComboBox1->SetColor(clMenu);
        FocaCampoPagar(DBEdit16);
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBComboBox1Exit(TObject *)
{
    if (!Editando())
        return;
    // Tests the discount again in case it changed since its own exit, and leads on to the limit
    // date, or to the daily discount when there is no fixed one.
    if (CampoTituloPagar(MainTable, "DESCONTO")->AsFloat() != 0) {
        DBDateEdit4->SetEnabled(true);
        FocaCampoPagar(DBDateEdit4);
        if (CampoTituloPagar(MainTable, "DESCONTO_DIARIO")->AsFloat() != 0)
            CampoTituloPagar(MainTable, "DESCONTO_DIARIO")->SetAsFloat(0);
    } else {
        if (!CampoTituloPagar(MainTable, "DATA_DESCONTO")->IsNull())
            CampoTituloPagar(MainTable, "DATA_DESCONTO")->Clear();
        DBDateEdit4->SetEnabled(false);
        FocaCampoPagar(DBEdit16);
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit16Exit(TObject *)
{
    if (!Editando())
        return;
    if (CampoTituloPagar(MainTable, "DESCONTO_DIARIO")->AsFloat() > 0 &&
        CampoTituloPagar(MainTable, "DESCONTO")->AsFloat() > 0) {
        // With a fixed discount of 50 in the row, entering a daily one of 2 sets the 50 to 0 and
        // drops its limit date, which belonged to the fixed discount.
        CampoTituloPagar(MainTable, "DESCONTO")->SetAsFloat(0);
        CampoTituloPagar(MainTable, "DATA_DESCONTO")->Clear();
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit(TObject *)
{
    if (Editando() && CampoTituloPagar(MainTable, "TAXA_BOLETO")->AsFloat() != 0)
        Calcula_Valor_Liquido();
}

// ---- What the record rules move in the window -----------------------------------------------

void TF_Titulo_Pagar_Detalhe::FocaDataDesconto()
{
    // The page has to be in front first: a field on a hidden tab cannot take the focus, and
    // FocaCampoPagar would skip it without a word.
    PageControl1->SetActivePage(TabSheet1);
    FocaCampoPagar(DBDateEdit4);
}

void TF_Titulo_Pagar_Detalhe::FocaEspecie()
{
    FocaCampoPagar(DBEdit15);
}

void TF_Titulo_Pagar_Detalhe::TravaDataEmissao()
{
    // Read-only instead of disabled, so the date can still be focused and copied; the grey
    // background shows that it is locked.
    DBDateEdit1->SetReadOnly(true);
    DBDateEdit1->SetColor(clBtnFace);
}

void TF_Titulo_Pagar_Detalhe::TravaEmpresa()
{
    // The field and its search button are two ways to change the company, so both are closed.
    DBEdit20->SetReadOnly(true);
    b_Empresa->SetEnabled(false);
}
