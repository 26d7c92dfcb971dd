/*
 * Lays out the payment history band by band in code, then runs it to the preview or into a PDF.
 * The payments drive the detail band, while the page header and part of the summary read the
 * current row of the title's dataset, so the caller places that row first. ResumoHistorico settles
 * where the summary lines go, and ImprimeHistoricoPagamento draws them from that arrangement. The
 * bands are complete before the run starts, at the end of the function.
 */
#include "payables/HistoricoPagamentoRelatorio.h"

#include "frame/U_Relatorio_Default.h"
#include "platform/db/DBGuards.h"
#include "platform/db/Fields.h"
#include "platform/report/QuickRpt.h"
#include "platform/report/ReportPage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <memory>

namespace orlex::payables {

// Closes the gap a hidden settled line would leave. With only the national line, the open amount
// moves up from 26.19 to 21.96, the foreign line's usual place; with only the foreign one, that
// line rises to 17.73 and the open amount again takes 21.96. The foreign line is tested first, so
// the national line still prints when neither is visible.
TResumoHistorico ResumoHistorico(const TLinhasMoedaHistorico &linhas)
{
    TResumoHistorico r;
    if (!linhas.Estrangeira1Visivel) {
        r.LiquidadoEstrangeiro = 0;
        r.EmAberto = 21.96;
        r.CaptionNacional = linhas.Nacional;
    } else if (!linhas.NacionalVisivel) {
        r.LiquidadoNacional = 0;
        r.LiquidadoEstrangeiro = 17.73;
        r.EmAberto = 21.96;
        r.CaptionEstrangeiro = linhas.Estrangeira1;
    }
    return r;
}

namespace {

// `dono` owns the label and `banda` is where it is drawn, so both are needed. A size above 10 gets
// a height of 22 instead of 14; here that is the 14-point heading alone.
TQRLabel *RotuloHistorico(TComponent *dono, TQRCustomBand *banda, double x, double y, double largura,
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

// Ties the text to a field by name, so it shows the row `dados` is on when the band prints. Text
// and date fields come with an empty mask.
TQRDBText *CampoHistorico(TComponent *dono, TQRCustomBand *banda, TDataSet *dados, const QString &campo,
                          double x, double y, double largura, const QString &mascara = {},
                          TAlignment alinhamento = taLeftJustify, int tamanho = 7)
{
    auto *texto = new TQRDBText(dono);
    texto->SetParent(banda);
    texto->SetBounds(x, y, largura, 13);
    texto->SetDataSet(dados);
    texto->SetDataField(campo);
    texto->SetMask(mascara);
    texto->Font()->SetName(QStringLiteral("Arial"));
    texto->Font()->SetSize(tamanho);
    texto->SetAlignment(alinhamento);
    return texto;
}

} // namespace

bool ImprimeHistoricoPagamento(TDataSet *titulo, TDataSet *baixas, TDataSet *resumo,
                               const TLinhasMoedaHistorico &linhas, const QString &arquivoPdf)
{
    // A closed dataset is caught first and is not asked whether it is empty. This comes before the
    // PDF name is looked at, so the message shows for an export too.
    if (!baixas->Active() || baixas->IsEmpty()) {
        MessageDlg(QStringLiteral("Não há Dados para Imprimir! "), mtInformation, {mbOK}, 0);
        return false;
    }
    const QString mascara = QStringLiteral("#,0.00;-#,0.00");
    // The report has no owner, so this pointer holds it until the function returns, also when an
    // exception leaves early. The parts below take `rep` as their owner and go with it.
    auto relatorio = std::make_unique<TQuickRep>(nullptr);
    TQuickRep *rep = relatorio.get();
    rep->SetReportTitle(QStringLiteral("Histórico Pagamento"));
    rep->Page()->SetPaperSize(TQRPaperSize::A4);
    rep->Page()->SetOrientation(poPortrait);
    rep->Page()->SetMargins(6.35);
    rep->SetDataSet(baixas);
    // An A4 page is 210 mm wide; two margins of 6.35 leave 197.3 mm. Positions counted back from
    // `w` follow a change of margins, the fixed ones do not.
    const double w = orlex::report::MmToPixels(210 - 2 * 6.35);

    auto *cabecalho = new TQRBand(rep, rbPageHeader);
    cabecalho->SetParentReport(rep);
    cabecalho->SetHeight(150);
    auto *logo = new TQRImage(rep);
    logo->SetParent(cabecalho);
    logo->SetBounds(0, 0, 120, 44);
    logo->SetStretch(true);
    RotuloHistorico(rep, cabecalho, 130, 10, w - 130, QStringLiteral("Histórico Pagamento"), 14, true, taCenter);
    const std::pair<const char *, const char *> campos[] = {
        {"Empresa:", "RAZAO_SOCIAL_EMPRESA"}, {"N° Título:", "NUMERO_TITULO"},
        {"Fornecedor:", "RAZAO_SOCIAL_FORNECEDOR"}, {"Vencimento:", "DATA_VENCIMENTO"}, {"Valor:", "VALOR"}};
    // The five lines start at 52, 67, 82, 97 and 112, and the last label ends at 126, above the
    // column captions at 132. A sixth would start at 127 and run into them, so the lower positions
    // and the band's height would have to grow with it.
    double y = 52;
    for (const auto &[rotulo, campo] : campos) {
        RotuloHistorico(rep, cabecalho, 0, y, 80, QString::fromUtf8(rotulo), 8, true);
        CampoHistorico(rep, cabecalho, titulo, QString::fromLatin1(campo), 82, y, 400,
                       QString::fromLatin1(campo) == QStringLiteral("VALOR") ? mascara : QString(), taLeftJustify, 8);
        y += 15;
    }
    struct Coluna {
        const char *titulo;
        const char *campo;
        double x, largura;
        bool valor;
    };
    // One table feeds both the captions and the detail fields, which keeps them aligned when a
    // position changes. `valor` right-aligns both and gives the detail field the money mask; the
    // last column takes the width that remains after 650.
    const Coluna colunas[] = {
        {"Conc.", "CONCILIADO", 0, 28, false},        {"Data", "DATA", 30, 52, false},
        {"Tipo", "CODIGO_TIPO_BAIXA", 84, 28, false}, {"Moeda", "CIFRA", 114, 34, false},
        {"Bruto", "VALOR_BRUTO", 150, 62, true},      {"Acréscimos", "ACRESCIMOS", 214, 58, true},
        {"Descontos", "DESCONTOS", 274, 56, true},    {"Líquido", "VALOR_LIQUIDO", 332, 62, true},
        {"Banco", "CODIGO_BANCO", 400, 34, false},    {"Agência", "CODIGO_AGENCIA", 436, 42, false},
        {"Conta", "NUMERO_CONTA", 480, 56, false},    {"Documento", "DOCUMENTO", 538, 110, false},
        {"Usuário", "USUARIO", 650, w - 650, false},
    };
    for (const Coluna &c : colunas)
        RotuloHistorico(rep, cabecalho, c.x, 132, c.largura, QString::fromUtf8(c.titulo), 7, true,
                        c.valor ? taRightJustify : taLeftJustify);
    auto *linha = new TQRShape(rep);
    linha->SetParent(cabecalho);
    linha->SetShape(qrsHorLine);
    linha->SetBounds(0, 146, w, 2);

    auto *detalhe = new TQRBand(rep, rbDetail);
    detalhe->SetParentReport(rep);
    detalhe->SetHeight(15);
    for (const Coluna &c : colunas)
        CampoHistorico(rep, detalhe, baixas, QString::fromLatin1(c.campo), c.x, 1, c.largura,
                       c.valor ? mascara : QString(), c.valor ? taRightJustify : taLeftJustify);

    const TResumoHistorico arranjo = ResumoHistorico(linhas);
    auto *resumoBanda = new TQRBand(rep, rbSummary);
    resumoBanda->SetParentReport(rep);
    // The lowest default line starts at 26.19 mm, so 31 mm leave 4.81 mm for its text.
    resumoBanda->SetHeight(orlex::report::MmToPixels(31));
    auto *topo = new TQRShape(rep);
    topo->SetParent(resumoBanda);
    topo->SetShape(qrsHorLine);
    topo->SetBounds(0, 0, w, 2);
    // The summary's values are the last payment row's open value and the title's figures; the
    // payment rows have all printed when the band prints.
    auto linhaResumo = [&](double mm, const QString &rotulo, TDataSet *dados, const char *campo) {
        // Zero is how ResumoHistorico marks a line that is not printed. Without this return its
        // label and value would land at the top of the band, over the rule.
        if (mm <= 0)
            return;
        const double yy = orlex::report::MmToPixels(mm);
        RotuloHistorico(rep, resumoBanda, w - 300, yy, 140, rotulo, 8, true);
        CampoHistorico(rep, resumoBanda, dados, QString::fromLatin1(campo), w - 150, yy, 150, mascara,
                       taRightJustify, 8);
    };
    linhaResumo(arranjo.Original, QStringLiteral("Original"), titulo, "VALOR");
    linhaResumo(arranjo.Atualizado, QStringLiteral("Atualizado"), titulo, "VALOR_LIQUIDO");
    linhaResumo(arranjo.LiquidadoNacional, arranjo.CaptionNacional, resumo, "VALOR_LIQUIDADO_N");
    linhaResumo(arranjo.LiquidadoEstrangeiro, arranjo.CaptionEstrangeiro, resumo, "VALOR_LIQUIDADO1_E");
    linhaResumo(arranjo.EmAberto, QStringLiteral("Em Aberto"), baixas, "VALOR_ABERTO");

    auto *rodape = new TQRBand(rep, rbPageFooter);
    rodape->SetParentReport(rep);
    rodape->SetHeight(22);
    auto *base = new TQRShape(rep);
    base->SetParent(rodape);
    base->SetShape(qrsHorLine);
    base->SetBounds(0, 0, w, 2);
    RotuloHistorico(rep, rodape, 0, 5, 220, QStringLiteral("ORLEX - Sistemas Corporativos (RB)"), 7, true);
    RotuloHistorico(rep, rodape, 260, 5, 50, QStringLiteral("Emissão :"), 7);
    // The moment is fixed as text while the report is built, so the pages of one run agree. In
    // this format `nn` stands for minutes, since `mm` is the month.
    RotuloHistorico(rep, rodape, 312, 5, 120, FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Now()), 7);
    auto *numero = new TQRSysData(rep);
    numero->SetParent(rodape);
    numero->SetBounds(w - 90, 5, 30, 14);
    numero->SetData(qrsPageNumber);
    // Right-aligned, the page number ends at w - 60 whatever its digits, close to the "de" at w -
    // 56.
    numero->SetAlignment(taRightJustify);
    numero->Font()->SetSize(7);
    RotuloHistorico(rep, rodape, w - 56, 5, 16, QStringLiteral("de"), 7);
    auto *paginas = new TQRSysData(rep);
    paginas->SetParent(rodape);
    paginas->SetBounds(w - 38, 5, 38, 14);
    paginas->SetData(qrsPageCount);
    paginas->Font()->SetSize(7);

    rep->BeforePrint = [logo](TObject *, bool &) { orlex::frame::CarregaLogotipo(logo); };
    // Keeps controls bound to the payments still while the report walks the rows. Declared after
    // the report, the guard lets go of the dataset before the report is destroyed.
    TControlsDisabled parados(baixas);
    if (arquivoPdf.isEmpty())
        rep->Preview();
    else
        rep->ExportToPdf(arquivoPdf);
    // True says that the report was run, not that the user printed it from the preview.
    return true;
}

} // namespace orlex::payables
