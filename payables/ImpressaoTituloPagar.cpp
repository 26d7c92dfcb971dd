/*
 * Produces two reports on payable titles: a list of the rows in the caller's dataset, and a cheque
 * request made on a report form with its own query. The list gathers its totals in band handlers
 * as the rows print, then puts the caller's cursor back. For the cheque request, the chosen keys
 * go to Prepara, which fills the query and has Monta add the bands, and then to the print dialog;
 * the titles are marked only after that dialog reports a print. Both layouts share the small
 * helpers at the top.
 */
#include "payables/ImpressaoTituloPagar.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "payables/GeracaoParcelasPagar.h"
#include "platform/db/DBGuards.h"
#include "platform/db/Fields.h"
#include "platform/report/QuickRpt.h"
#include "platform/report/ReportPage.h"
#include "platform/rtl/SysUtils.h"

#include <array>
#include <memory>

ORLEX_HANDLERS(TF_Relatorio_Solicitacao_Cheque)

namespace {

// The label belongs to `dono` and is drawn on `banda`. The height depends on the size: above 10 it
// is 22, otherwise 14, so a 10-point caption still takes 14.
TQRLabel *RotuloLista(TComponent *dono, TQRCustomBand *banda, double x, double y, double largura,
                      const QString &texto = QString(), int tamanho = 8, bool negrito = false,
                      TAlignment alinhamento = taLeftJustify)
{
    auto *rotulo = new TQRLabel(dono);
    rotulo->SetParent(banda);
    rotulo->SetBounds(x, y, largura, tamanho > 10 ? 22 : 14);
    rotulo->SetCaption(texto);
    rotulo->Font()->SetName(QStringLiteral("Arial"));
    rotulo->Font()->SetSize(tamanho);
    if (negrito)
        rotulo->Font()->SetStyle(fsBold);
    rotulo->SetAlignment(alinhamento);
    return rotulo;
}

// The top is fixed at 1 and the font at 7 points, to suit the list's detail band of 15. The field
// is returned so that a caller with a taller band can enlarge it, as Monta does.
TQRDBText *CampoLista(TComponent *dono, TQRCustomBand *banda, TDataSet *dados, const char *campo, double x,
                      double largura, const QString &mascara = {}, TAlignment alinhamento = taLeftJustify)
{
    auto *texto = new TQRDBText(dono);
    texto->SetParent(banda);
    texto->SetBounds(x, 1, largura, 13);
    texto->SetDataSet(dados);
    texto->SetDataField(QString::fromLatin1(campo));
    texto->SetMask(mascara);
    texto->Font()->SetName(QStringLiteral("Arial"));
    texto->Font()->SetSize(7);
    texto->SetAlignment(alinhamento);
    return texto;
}

// The rule is 2 high, so a band needs at least y + 2 to show it whole: at 108 in the list's header
// it ends at 110, inside the band's 112.
TQRShape *LinhaLista(TComponent *dono, TQRCustomBand *banda, double y, double largura)
{
    auto *linha = new TQRShape(dono);
    linha->SetParent(banda);
    linha->SetShape(qrsHorLine);
    linha->SetBounds(0, y, largura, 2);
    return linha;
}

} // namespace

namespace orlex::payables {

void ImprimeListaTitulosPagar(TDataSet *titulos, const TCaixasListaPagar &caixas, const QString &empresa,
                              const QString &arquivoPdf)
{
    auto relatorio = std::make_unique<TQuickRep>(nullptr);
    TQuickRep *rep = relatorio.get();
    rep->SetReportTitle(QStringLiteral("Listagem de Títulos a Pagar"));
    rep->Page()->SetPaperSize(TQRPaperSize::A4);
    rep->Page()->SetOrientation(poPortrait);
    rep->Page()->SetMargins(6.35);
    // A list without rows still comes out, with its header and totals of zero, instead of being
    // skipped.
    rep->SetPrintIfEmpty(true);
    rep->SetDataSet(titulos);
    const double w = orlex::report::MmToPixels(210 - 2 * 6.35);

    auto *cabecalho = new TQRBand(rep, rbPageHeader);
    cabecalho->SetParentReport(rep);
    cabecalho->SetHeight(112);
    auto *logo = new TQRImage(rep);
    logo->SetParent(cabecalho);
    logo->SetBounds(0, 0, 120, 44);
    logo->SetStretch(true);
    RotuloLista(rep, cabecalho, 130, 8, w - 130, QStringLiteral("Listagem de Títulos a Pagar"), 14, true, taCenter);
    const std::pair<const char *, bool> marcas[] = {
        {"Abertos", caixas.Abertos}, {"Liquidados", caixas.Liquidados}, {"Vencidos", caixas.Vencidos},
        {"PagFor", caixas.PagFor}};
    // The boxes start at 130, 230, 330 and 430. Each caption begins 16 after its box and is 80
    // wide, so it ends 4 before the next box; a longer caption needs a wider step.
    double x = 130;
    for (const auto &[rotulo, marcada] : marcas) {
        auto *caixa = new TQRShape(rep);
        caixa->SetParent(cabecalho);
        caixa->SetShape(qrsRectangle);
        caixa->SetBounds(x, 48, 11, 11);
        if (marcada)
            RotuloLista(rep, cabecalho, x + 2, 46, 10, QStringLiteral("X"), 8, true);
        RotuloLista(rep, cabecalho, x + 16, 46, 80, QString::fromLatin1(rotulo));
        x += 100;
    }
    RotuloLista(rep, cabecalho, 0, 68, 60, QStringLiteral("Empresa:"), 9, true);
    RotuloLista(rep, cabecalho, 62, 68, w - 62, empresa, 9);
    struct Coluna {
        const char *titulo;
        const char *campo;
        double x, largura;
        bool valor;
    };
    // The order matters as well as the positions: the totals below find their columns by index,
    // the four amounts being entries 7 to 10. A column inserted before them shifts that index.
    const Coluna colunas[] = {
        {"Emp.", "CODIGO_EMPRESA", 0, 26, false},
        {"Chave", "SEQUENCIAL_TITULO_PAGAR", 28, 44, false},
        {"Esp.", "CODIGO_ESPECIE", 74, 30, false},
        {"Número", "NUMERO_TITULO", 106, 72, false},
        {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 180, 170, false},
        {"Emissão", "DATA_EMISSAO", 352, 52, false},
        {"Vencimento", "DATA_VENCIMENTO", 406, 56, false},
        {"Vr. Original", "VALOR", 464, 68, true},
        {"Vr. Aberto", "VALOR_ABERTO", 534, 68, true},
        {"Vr. Atualizado", "VALOR_ATUALIZADO", 604, 72, true},
        {"Vr.Pago", "VALOR_PAGO", 678, w - 678, true},
    };
    for (const Coluna &c : colunas)
        RotuloLista(rep, cabecalho, c.x, 92, c.largura, QString::fromUtf8(c.titulo), 7, true,
                    c.valor ? taRightJustify : taLeftJustify);
    LinhaLista(rep, cabecalho, 108, w);

    auto *detalhe = new TQRBand(rep, rbDetail);
    detalhe->SetParentReport(rep);
    detalhe->SetHeight(15);
    const QString mascara = QStringLiteral("##,##0.00");
    for (const Coluna &c : colunas)
        CampoLista(rep, detalhe, titulos, c.campo, c.x, c.largura, c.valor ? mascara : QString(),
                   c.valor ? taRightJustify : taLeftJustify);

    // The totals, added as the rows print (the count run of the page total starts them again).
    auto somas = std::make_shared<std::array<double, 4>>();
    // In the same order as the amount columns from index 7 on; sums, field names and total labels
    // are matched by position alone.
    const char *const somados[] = {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO", "VALOR_PAGO"};
    // Clearing belongs at the start of a run and not in the setup above. If a page count run adds
    // 300.00 and the printing run adds the same rows, the total would otherwise read 600.00. The
    // sums are shared by pointer, so the three handlers work on the same four numbers.
    rep->BeforePrint = [somas, logo](TObject *, bool &) {
        somas->fill(0);
        orlex::frame::CarregaLogotipo(logo);
    };
    // Reads the row the dataset is on as the detail band is about to print, so the totals cover
    // the rows the report walks, with no second query. Anything that makes this handler fire twice
    // for a row counts that row twice.
    detalhe->BeforePrint = [somas, titulos, somados](TObject *, bool &) {
        for (int k = 0; k < 4; ++k)
            (*somas)[k] += titulos->FieldByName(QString::fromLatin1(somados[k]))->AsFloat();
    };
    auto *resumo = new TQRBand(rep, rbSummary);
    resumo->SetParentReport(rep);
    resumo->SetHeight(22);
    LinhaLista(rep, resumo, 0, w);
    RotuloLista(rep, resumo, 352, 5, 100, QStringLiteral("Total"), 8, true);
    QList<TQRLabel *> totais;
    for (int k = 0; k < 4; ++k) {
        // The total starts 10 to the left of its column and is 10 wider, so the right edge stays
        // in line with the amounts while longer sums have room. For k = 2 the column runs from 604
        // to 676 and its total from 594 to 676.
        const Coluna &c = colunas[7 + k];
        totais << RotuloLista(rep, resumo, c.x - 10, 5, c.largura + 10, {}, 7, true, taRightJustify);
    }
    // The captions are created empty and filled here, since the sums are complete only once the
    // rows have printed. ArredondaValor is applied to the finished sum, not row by row, and its
    // result does not go back into `somas`.
    resumo->BeforePrint = [somas, totais, mascara](TObject *, bool &) {
        for (int k = 0; k < 4; ++k)
            totais[k]->SetCaption(FormatFloat(mascara, ArredondaValor(2, (*somas)[k])));
    };

    auto *rodape = new TQRBand(rep, rbPageFooter);
    rodape->SetParentReport(rep);
    rodape->SetHeight(22);
    LinhaLista(rep, rodape, 0, w);
    RotuloLista(rep, rodape, 0, 5, 200, QStringLiteral("ORLEX - Sistemas Corporativos"), 7, true);
    RotuloLista(rep, rodape, 210, 5, 46, QStringLiteral("Emissão:"), 7);
    RotuloLista(rep, rodape, 256, 5, 120, FormatDateTime(QStringLiteral("mm/dd/yyyy h:nn:ss"), Now()), 7);
    RotuloLista(rep, rodape, 380, 5, 40, QStringLiteral("Página"), 7);
    auto *numero = new TQRSysData(rep);
    numero->SetParent(rodape);
    numero->SetBounds(420, 5, 24, 14);
    numero->SetData(qrsPageNumber);
    numero->Font()->SetSize(7);
    RotuloLista(rep, rodape, 446, 5, 16, QStringLiteral("de"), 7);
    auto *paginas = new TQRSysData(rep);
    paginas->SetParent(rodape);
    paginas->SetBounds(464, 5, 30, 14);
    paginas->SetData(qrsPageCount);
    paginas->Font()->SetSize(7);
    RotuloLista(rep, rodape, 510, 5, w - 510, QStringLiteral("Usuário: ") + PegaUsuario(), 7, false,
                taRightJustify);

    // Stays in force until the function returns, so the cursor is already back on its row when
    // bound controls follow the dataset again, and the walk through the rows is not seen on
    // screen.
    TControlsDisabled parados(titulos);
    // The dataset is the caller's and the report moves its cursor, so the row is remembered first.
    // A closed dataset has no row to remember and gets an empty bookmark.
    const TBookmark marca = titulos->Active() ? titulos->GetBookmark() : TBookmark();
    if (arquivoPdf.isEmpty())
        rep->Preview();
    else
        rep->ExportToPdf(arquivoPdf);
    // The state is tested again after the run: the bookmark is used only if the dataset is still
    // open, has rows and accepts it.
    if (titulos->Active() && !titulos->IsEmpty() && titulos->BookmarkValid(marca))
        titulos->GotoBookmark(marca);
}

// Returns the number of titles marked; 0 covers both an empty selection and a dialog that did not
// lead to a print. A key given twice matches its title once, so the result can be lower than the
// size of the list.
int SolicitaChequeTitulosPagar(const QList<double> &selecionados)
{
    // Besides saving the work, this keeps an empty "IN ()" out of both statements, which the
    // database would reject.
    if (selecionados.isEmpty())
        return 0;
    std::unique_ptr<TF_Relatorio_Solicitacao_Cheque> relatorio(TF_Relatorio_Solicitacao_Cheque::Create(nullptr));
    relatorio->Prepara(selecionados);
    // Marking depends on this result, so a cancelled dialog leaves PEDIDO_CHEQUE as it was.
    if (!relatorio->QuickRep->PrintWithDialog())
        return 0;
    // Printed: the titles are marked, all of them or none.
    QStringList marcadores;
    // One parameter per key: three keys give ":K0, :K1, :K2". The loop that sets the values has to
    // use the same names and the same count.
    for (int k = 0; k < selecionados.size(); ++k)
        marcadores << QStringLiteral(":K%1").arg(k);
    auto marca = orlex::frame::NovaConsulta({QStringLiteral("UPDATE /*PRG #4043*/ ORLEX_FIN.TITULO_PAGAR "),
                                             QStringLiteral("   SET PEDIDO_CHEQUE = 1 "),
                                             QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR IN (") +
                                                 marcadores.join(QStringLiteral(", ")) + u')'});
    for (int k = 0; k < selecionados.size(); ++k)
        marca->ParamByName(QStringLiteral("K%1").arg(k))->SetAsFloat(selecionados[k]);
    // Opened before the update so that an error in ExecSQL leaves without reaching Keep, and the
    // guard undoes the marking. Work done earlier in a surrounding transaction lies before the
    // savepoint and is not touched.
    TSavepointGuard trabalho(marca->Database(), QStringLiteral("orlex_pedido_cheque"));
    marca->ExecSQL();
    const int marcados = marca->RowsAffected();
    trabalho.Keep();
    return marcados;
}

} // namespace orlex::payables

// Creates the query without a statement; its text depends on the number of keys, so Prepara has to
// run before the report is printed.
TF_Relatorio_Solicitacao_Cheque::TF_Relatorio_Solicitacao_Cheque(TComponent *owner) : TF_Relatorio_Default(owner)
{
    Q_Relatorio = orlex::frame::NovaConsulta(this, QStringLiteral("Q_Relatorio"));
}

// Expects at least one key, which SolicitaChequeTitulosPagar sees to. The steps follow a fixed
// order: the query is closed, its text set, the parameters filled, the bands bound, and only then
// is it opened.
void TF_Relatorio_Solicitacao_Cheque::Prepara(const QList<double> &titulos)
{
    QStringList marcadores;
    for (int k = 0; k < titulos.size(); ++k)
        marcadores << QStringLiteral(":K%1").arg(k);
    // For a title due three days ago with a daily rate of 2.50, VALOR_MORA is 7.50; due tomorrow,
    // the day count of -1 becomes 0. TRUNC drops the time of day, so whole days are counted. A
    // discount of 5 on a value of 2000 gives 5 when TIPO_DESCONTO is 'V' and 100 otherwise, an
    // empty kind included.
    Q_Relatorio->Close();
    // The interest to today counts only the days after the due date; a discount is a
    // percentage of the value or an amount as the title's kind says.
    Q_Relatorio->SQL()->SetText(
        QStringList{QStringLiteral("SELECT /*PRG #4043*/ V_TITULO_PAGAR.*,"),
                    QStringLiteral("(V_TITULO_PAGAR.MORA_DIARIA * GREATEST(0, TRUNC(SYSDATE) - TRUNC(V_TITULO_PAGAR.DATA_VENCIMENTO))) VALOR_MORA,"),
                    QStringLiteral("(CASE WHEN T.TIPO_DESCONTO = 'V' THEN V_TITULO_PAGAR.DESCONTO"),
                    QStringLiteral("      ELSE V_TITULO_PAGAR.VALOR * (V_TITULO_PAGAR.DESCONTO/100) END) VALOR_DESCONTO"),
                    QStringLiteral("FROM ORLEX_FIN.V_TITULO_PAGAR"),
                    QStringLiteral("JOIN ORLEX_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V_TITULO_PAGAR.SEQUENCIAL_TITULO_PAGAR"),
                    QStringLiteral("WHERE V_TITULO_PAGAR.SEQUENCIAL_TITULO_PAGAR IN (") +
                        marcadores.join(QStringLiteral(", ")) + u')',
                    QStringLiteral("ORDER BY V_TITULO_PAGAR.DATA_VENCIMENTO, V_TITULO_PAGAR.NUMERO_TITULO")}
            .join(u'\n'));
    // The parameters exist only once the text is set, since its length decides how many there are.
    for (int k = 0; k < titulos.size(); ++k)
        Q_Relatorio->ParamByName(QStringLiteral("K%1").arg(k))->SetAsFloat(titulos[k]);
    Monta();
    Q_Relatorio->Open();
}

// Adds the column header and detail bands to the form's report and ties them to Q_Relatorio. They
// bind to the query object and to field names, not to one statement, so they remain valid when
// Prepara changes the text.
void TF_Relatorio_Solicitacao_Cheque::Monta()
{
    // A second Prepara on the same form would otherwise add both bands again, and each title would
    // print twice.
    if (FMontado)
        return;
    FMontado = true;
    QuickRep->SetDataSet(Q_Relatorio);
    QuickRep->SetReportTitle(QStringLiteral("Solicitação de Cheque"));
    QRLabel1->SetCaption(QStringLiteral("Solicitação de Cheque"));
    // The width comes from a band the form already has, so the last column and the rule end where
    // that band does.
    const double w = QRBand2->Width();
    auto *colunas = new TQRBand(this, rbColumnHeader);
    colunas->SetParentReport(QuickRep);
    colunas->SetHeight(18);
    struct Coluna {
        const char *titulo;
        const char *campo;
        double x, largura;
        bool valor;
    };
    const Coluna lista[] = {
        {"Número", "NUMERO_TITULO", 0, 90, false},
        {"Favorecido", "FAVORECIDO", 92, 250, false},
        {"Vencimento", "DATA_VENCIMENTO", 344, 84, false},
        {"Valor", "VALOR", 430, 92, true},
        {"Mora", "VALOR_MORA", 524, 90, true},
        {"Desconto", "VALOR_DESCONTO", 616, w - 616, true},
    };
    for (const Coluna &c : lista)
        RotuloLista(this, colunas, c.x, 2, c.largura, QString::fromUtf8(c.titulo), 10, true,
                    c.valor ? taRightJustify : taLeftJustify);
    // The captions start at 2 and are 14 high, ending at 16 where the rule begins; the rule's 2
    // then fill the band's 18.
    LinhaLista(this, colunas, 16, w);
    auto *detalhe = new TQRBand(this, rbDetail);
    detalhe->SetParentReport(QuickRep);
    detalhe->SetHeight(17);
    for (const Coluna &c : lista) {
        TQRDBText *t = CampoLista(this, detalhe, Q_Relatorio, c.campo, c.x, c.largura,
                                  c.valor ? QStringLiteral("#,##0.00") : QString(),
                                  c.valor ? taRightJustify : taLeftJustify);
        // CampoLista gives 7 points and a height of 13, too small beside these 10-point captions.
        // With its top at 1 and a height of 15 the field ends at 16, within the band's 17.
        t->Font()->SetSize(10);
        t->SetHeight(15);
    }
}
