/*
 * Prints the payment receipts of the titles selected in the list, asking for a payment date first
 * when the layout needs one. ImprimeRecibos drives it: it checks the selection, puts the selected
 * keys in IN-clause slot 0, shows this same form as a modal prompt, loads the receipts and refuses
 * those without a payment. MostraRecibos then builds a report in memory with one detail band,
 * whose labels are created once and filled again for each receipt. For layouts other than A,
 * MontaVia places the labels of one copy, AlturaVia tells its height and PreencheVia fills it; the
 * first two must change together.
 */
#include "payables/U_Titulo_Pagar_DataPagamento.h"

#include "frame/U_Funcoes.h"
#include "frame/U_Relatorio_Default.h"
#include "platform/report/QuickRpt.h"
#include "platform/report/ReportPage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <memory>

ORLEX_HANDLERS(TF_Titulo_Pagar_DataPagamento, ORLEX_HANDLER(B_OKClick), ORLEX_HANDLER(B_CancelaClick))

using namespace orlex::payables;

// Without a date the method returns before any modal result is set, so the prompt stays open.
// ImprimeRecibos can therefore rely on a non-zero date whenever ShowModal answers mrOk.
void TF_Titulo_Pagar_DataPagamento::B_OKClick(TObject *Sender)
{
    if (data_pagamento->IsEmpty() || data_pagamento->Date() == 0) {
        MessageDlg(QStringLiteral("Informe uma data válida !"), mtError, {mbOK}, 0);
        if (data_pagamento->CanFocus())
            data_pagamento->SetFocus();
        return;
    }
    inherited::B_OKClick(Sender);
    SetModalResult(mrOk);
}

// The mrCancel set here makes ImprimeRecibos return false before any receipt is loaded.
void TF_Titulo_Pagar_DataPagamento::B_CancelaClick(TObject *Sender)
{
    inherited::B_CancelaClick(Sender);
    SetModalResult(mrCancel);
}

bool TF_Titulo_Pagar_DataPagamento::ImprimeRecibos(const TSelecaoTitulosPagar &selecao,
                                                   const QString &arquivoPdf)
{
    // An empty list ends quietly; the message below is for a list that has rows but no usable
    // selection.
    if (selecao.ListaVazia)
        return false;
    // The current row must itself be selected, because the steps below use its key for the
    // proposed payment date, its company for the heading and its number in the messages.
    if (selecao.Selecionados.isEmpty() || !selecao.AtualSelecionado) {
        MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"), mtInformation, {mbOK}, 0);
        if (selecao.FocaGrade)
            selecao.FocaGrade();
        return false;
    }
    // Slot 0 is emptied before the keys go in, so keys from an earlier run do not mix with this
    // selection. CarregaRecibos gets no key list as an argument, so this must come before it.
    LimpaClausulaIn(0);
    for (double titulo : selecao.Selecionados)
        InsereClausulaIn(0, titulo);
    // The heading is that of the current row's company and serves for all receipts of the run.
    const TEmpresaRecibo empresa = CarregaEmpresaRecibo(selecao.EmpresaAtual);
    const TLayoutRecibo layout = LayoutRecibo(PegaConfiguracao(QStringLiteral("IMPRIME_RECIBO_PAGAR")).toString());
    const TDateTime hoje = PegaDataServidor();
    // Zero stands for "no date" from here on; it stays zero when the layout does not ask and the
    // prompt holds no date.
    TDateTime data = 0;
    if (PedeDataPagamento(layout)) {
        // The prompt opens with the last payment date of the current title only, not of the whole
        // selection. Null means that title has no payment, and the run stops before the prompt is
        // shown.
        const QVariant ultima = UltimaDataPagamento(selecao.Atual);
        if (ultima.isNull()) {
            MessageDlg(QStringLiteral("Não existe Pagamento nesta data!"), mtWarning, {mbOK}, 0);
            return false;
        }
        // DateOf drops the time of day, so the prompt holds a whole day.
        data_pagamento->SetDate(DateOf(ultima.toDouble()));
        if (ShowModal() != mrOk)
            return false;
        data = data_pagamento->Date();
    } else if (!data_pagamento->IsEmpty() && data_pagamento->Date() != 0) {
        // The prompt's last date gives the receipt's date text.
        data = data_pagamento->Date();
    }
    // A date refused by DataReciboValida against the server's day becomes 0. This filtered value
    // is used only by layouts that do not ask; when the layout asks, the date confirmed in the
    // prompt goes to CarregaRecibos as it is.
    const TDateTime dataRecibo = data != 0 && DataReciboValida(data, hoje) ? data : 0;
    const QList<TReciboPagar> recibos =
        CarregaRecibos(layout, PedeDataPagamento(layout) ? data : dataRecibo, hoje);
    // Without a prompt, the amount of the first receipt decides for the whole run: no receipts, or
    // a first amount of zero or less, stops the printing.
    if (ConfereValorPago(layout) && !PedeDataPagamento(layout) &&
        (recibos.isEmpty() || recibos.first().Valor <= 0)) {
        MessageDlg(QStringLiteral("Não existe pagamento para o título ") + selecao.NumeroAtual + u'!', mtWarning,
                   {mbOK}, 0);
        return false;
    }
    // With a prompt, the paid amount is read through ValorPagoPagador for the first receipt's
    // payee instead of being taken from the receipt's own amount.
    if (ConfereValorPago(layout) && PedeDataPagamento(layout) &&
        (recibos.isEmpty() || ValorPagoPagador(recibos.first().Cliente, recibos.first().CodigoPagador) <= 0)) {
        MessageDlg(QStringLiteral("Não existe pagamento para o título ") + selecao.NumeroAtual + u'!', mtWarning,
                   {mbOK}, 0);
        return false;
    }
    // Takes the first receipt's amount even when several are printed, and 0 when the list is
    // empty, which can get here only in a layout that ConfereValorPago does not check.
    v_valor_titulo = recibos.isEmpty() ? 0 : recibos.first().Valor;
    MostraRecibos(layout, empresa, recibos, arquivoPdf);
    return true;
}

namespace {

// Printable width of an A4 sheet with margins of 6.35 mm: 210 - 12.7 = 197.3 mm, turned into
// pixels. Layout F uses margins of 5.08 mm, so its page is slightly wider and this width still
// fits.
const double LarguraRecibo = orlex::report::MmToPixels(210 - 2 * 6.35);

// Creates one Arial label on the band, owned by `dono`. With `altura` 0 the height follows the
// font: size 16 gives 22 pixels, size 9 gives 15. A positive `altura` is used as it is and also
// turns on word wrap, so pass it just for texts that may need more than one line.
TQRLabel *RotuloRecibo(TComponent *dono, TQRCustomBand *banda, double x, double y, double largura,
                       const QString &texto = QString(), int tamanho = 9, bool negrito = false,
                       TAlignment alinhamento = taLeftJustify, double altura = 0)
{
    auto *rotulo = new TQRLabel(dono);
    rotulo->SetParent(banda);
    rotulo->SetBounds(x, y, largura, altura > 0 ? altura : (tamanho > 10 ? 22 : 15));
    rotulo->SetCaption(texto);
    rotulo->Font()->SetName(QStringLiteral("Arial"));
    rotulo->Font()->SetSize(tamanho);
    if (negrito)
        rotulo->Font()->SetStyle(fsBold);
    rotulo->SetAlignment(alinhamento);
    if (altura > 0)
        rotulo->SetWordWrap(true);
    return rotulo;
}

// Two decimals with thousands separators, and a second pattern for negatives: with Brazilian
// separators 1234.5 gives 1.234,50 and -1234.5 gives -1.234,50.
QString ValorRecibo(double valor) { return FormatFloat(QStringLiteral("#,0.00;-#,0.00"), valor); }

// The labels of one copy of a payee's receipt that take the receipt's values.
struct TViaRecibo {
    // Vencimentos exists only in layout E and Observacao only in layout F; elsewhere they are
    // null, which PreencheVia tests. The other single labels exist in each layout built by
    // MontaVia. The struct only points at the labels; the report owns them.
    TQRLabel *Valor, *Firma, *Importancia, *Referencia, *Titulos, *Emissoes, *Vencimentos, *Observacao;
    TQRLabel *Fechamento, *LocalData, *Nome, *Endereco, *Cidade, *Cgc;
    // In layout D there are as many lines as the longest history among the receipts; in B and E
    // the list stays empty.
    QList<TQRLabel *> Linhas;      // payment lines (C: four; F: the payment forms)
    QList<TQRLabel *> Notas;       // C: the notes
};

// Builds one copy, from `y` down, `altura` pixels tall; answers its labels.
TViaRecibo MontaVia(TComponent *dono, TQRCustomBand *banda, double y, TLayoutRecibo layout,
                    const TEmpresaRecibo &empresa, const QString &via, int linhas, TQRImage *&logo)
{
    const double w = LarguraRecibo;
    // The empty braces set the pointers to null, which PreencheVia depends on for the labels that
    // this layout does not create.
    TViaRecibo v{};
    // The image is handed back through `logo` without a picture; MostraRecibos loads it when the
    // report starts to print.
    logo = new TQRImage(dono);
    logo->SetParent(banda);
    logo->SetBounds(0, y, 110, 48);
    logo->SetStretch(true);
    RotuloRecibo(dono, banda, 120, y + 8, 200, QStringLiteral("  Recibo"), 16, true, taLeftJustify, 0);
    if (!via.isEmpty())
        RotuloRecibo(dono, banda, 330, y + 12, 80, via, 9, true);
    RotuloRecibo(dono, banda, w - 200, y, 200, QStringLiteral("Valor Recebido"), 9, true);
    RotuloRecibo(dono, banda, w - 200, y + 20, 30, QStringLiteral("R$"), 11, true);
    v.Valor = RotuloRecibo(dono, banda, w - 170, y + 20, 170, {}, 11, true, taRightJustify);
    v.Valor->Frame().DrawTop = v.Valor->Frame().DrawBottom = v.Valor->Frame().DrawLeft =
        v.Valor->Frame().DrawRight = true;
    // `yy` is the running top of the next row, and the lambda moves it 14 pixels per company line.
    // Layout F writes 4 lines and ends at y + 112, the others write 6 and end at y + 140. A step
    // changed here or below must be changed in AlturaVia too.
    double yy = y + 56;
    auto linhaEmpresa = [&](const QString &rotulo, const QString &valor) {
        RotuloRecibo(dono, banda, 0, yy, 110, rotulo, 8, true);
        RotuloRecibo(dono, banda, 112, yy, w - 112, valor, 8);
        yy += 14;
    };
    if (layout == TLayoutRecibo::F) {
        linhaEmpresa(QStringLiteral("Empresa"), empresa.RazaoSocial);
        linhaEmpresa(QStringLiteral("Endereço"), empresa.Filial + QStringLiteral(" - ") + empresa.Endereco);
        linhaEmpresa(QStringLiteral("Inscrição Estadual"), empresa.InscricaoEstadual);
        linhaEmpresa(QStringLiteral("CNPJ"), empresa.CgcFormatado);
    } else {
        linhaEmpresa(QStringLiteral("Empresa"), empresa.RazaoSocial);
        linhaEmpresa(QStringLiteral("Filial"), empresa.Filial);
        linhaEmpresa(QStringLiteral("Endereço"), empresa.Endereco);
        linhaEmpresa(QStringLiteral("Inscr. Est."), empresa.InscricaoEstadual);
        linhaEmpresa(QStringLiteral("CNPJ"), empresa.Cgc);
        linhaEmpresa(QStringLiteral("Fone/Fax"), empresa.Fax);
    }
    yy += 6;
    RotuloRecibo(dono, banda, 0, yy, w,
                 layout == TLayoutRecibo::F
                     ? QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da empresa ")
                     : QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma"));
    yy += 15;
    v.Firma = RotuloRecibo(dono, banda, 0, yy, w, empresa.RazaoSocial, 9, true);
    yy += 16;
    // Two lines high with word wrap, because the amount in words follows the figures in the same
    // label.
    v.Importancia = RotuloRecibo(dono, banda, 0, yy, w, {}, 9, false, taLeftJustify, 30);
    yy += 32;
    v.Referencia = RotuloRecibo(dono, banda, 0, yy, w);
    yy += 16;
    // Adds a caption with a wrapping value of 28 pixels beside it and moves down 30; AlturaVia
    // counts 60 for the two fields common to these layouts and 30 for the extra one of E or F.
    auto campo = [&](const QString &rotulo) {
        RotuloRecibo(dono, banda, 0, yy, 110, rotulo, 9, true);
        TQRLabel *valor = RotuloRecibo(dono, banda, 112, yy, w - 112, {}, 9, false, taLeftJustify, 28);
        yy += 30;
        return valor;
    };
    v.Titulos = campo(QStringLiteral("Título(s):"));
    v.Emissoes = campo(layout == TLayoutRecibo::F ? QStringLiteral("Data de Emissão:") : QStringLiteral("Emissão(ões):"));
    if (layout == TLayoutRecibo::E)
        v.Vencimentos = campo(QStringLiteral("Vencimento(s):"));
    if (layout == TLayoutRecibo::F)
        v.Observacao = campo(QStringLiteral("Observação:"));
    if (layout == TLayoutRecibo::C || layout == TLayoutRecibo::F || layout == TLayoutRecibo::D) {
        RotuloRecibo(dono, banda, 0, yy, 300,
                     layout == TLayoutRecibo::F ? QStringLiteral("Através das formas de Pagamento:")
                                                : QStringLiteral("Através das formas de pagamento:"),
                     9, true);
        if (layout == TLayoutRecibo::C)
            RotuloRecibo(dono, banda, w / 2 + 4, yy, 200, QStringLiteral("Observações:"), 9, true);
        yy += 15;
        // In layout C the row is split in halves, payment on the left and note on the right, so
        // Linhas and Notas get the same size. In D and F the payment text takes the full width.
        for (int k = 0; k < linhas; ++k) {
            v.Linhas << RotuloRecibo(dono, banda, 0, yy, layout == TLayoutRecibo::C ? w / 2 : w, {}, 8);
            if (layout == TLayoutRecibo::C)
                v.Notas << RotuloRecibo(dono, banda, w / 2 + 4, yy, w / 2 - 4, {}, 8);
            yy += 13;
        }
    }
    yy += 6;
    v.Fechamento = RotuloRecibo(dono, banda, 0, yy, w, {}, 9, false, taLeftJustify, 28);
    yy += 30;
    v.LocalData = RotuloRecibo(dono, banda, 0, yy, w);
    yy += 30;
    auto *assinatura = new TQRShape(dono);
    assinatura->SetParent(banda);
    assinatura->SetShape(qrsHorLine);
    assinatura->SetBounds(w / 2, yy, w / 2, 2);
    RotuloRecibo(dono, banda, w / 2, yy + 2, w / 2, QStringLiteral("Assinatura"), 8, false, taCenter);
    yy += 4;
    RotuloRecibo(dono, banda, 0, yy, 60, QStringLiteral("Nome"), 8, true);
    v.Nome = RotuloRecibo(dono, banda, 62, yy, w / 2 - 70, {}, 8);
    yy += 14;
    RotuloRecibo(dono, banda, 0, yy, 60, QStringLiteral("Endereço"), 8, true);
    v.Endereco = RotuloRecibo(dono, banda, 62, yy, w / 2 - 70, {}, 8);
    yy += 14;
    RotuloRecibo(dono, banda, 0, yy, 60, QStringLiteral("Cidade"), 8, true);
    v.Cidade = RotuloRecibo(dono, banda, 62, yy, w / 2 - 70, {}, 8);
    RotuloRecibo(dono, banda, w / 2, yy, 70, QStringLiteral("CPF/CNPJ:"), 8, true);
    v.Cgc = RotuloRecibo(dono, banda, w / 2 + 72, yy, w / 2 - 72, {}, 8);
    return v;
}

// Repeats the vertical steps of MontaVia as a sum, so that the second copy and the band's end fall
// below the first. Layout C with 4 lines: 285 for the fixed part, 15 + 52 for the payment lines
// and 120 for closing and signature, 472 in all. Layout F with 6 lines gives 257 + 30 + 93 + 120 =
// 500.
double AlturaVia(TLayoutRecibo layout, int linhas)
{
    double h = 56 + (layout == TLayoutRecibo::F ? 4 : 6) * 14 + 6 + 15 + 16 + 32 + 16 + 60;
    if (layout == TLayoutRecibo::E || layout == TLayoutRecibo::F)
        h += 30;
    if (layout == TLayoutRecibo::C || layout == TLayoutRecibo::F || layout == TLayoutRecibo::D)
        h += 15 + 13 * linhas;
    return h + 6 + 30 + 30 + 4 + 14 * 3 + 8;
}

// Writes one receipt into the labels of one copy. The labels are reused from receipt to receipt,
// so a label with nothing to show must be given an empty caption, or the previous payee's text
// would be printed again.
void PreencheVia(const TViaRecibo &v, TLayoutRecibo layout, const TEmpresaRecibo &empresa, const TReciboPagar &r)
{
    v.Valor->SetCaption(ValorRecibo(r.Valor));
    v.Importancia->SetCaption(QStringLiteral("a importância líquida de R$ ") + ValorRecibo(r.Valor) + u' ' +
                              ExtensoRecibo(r.ValorExtenso));
    v.Referencia->SetCaption(r.Referencia);
    v.Titulos->SetCaption(r.Numeros);
    v.Emissoes->SetCaption(r.Emissoes);
    if (v.Vencimentos)
        v.Vencimentos->SetCaption(r.Vencimentos);
    if (v.Observacao)
        v.Observacao->SetCaption(r.Observacoes);
    // F takes its lines from the payment forms, the other layouts from the history. Lines beyond
    // the data are blanked; data beyond the lines is not printed, as with a seventh payment form
    // in F.
    for (int k = 0; k < v.Linhas.size(); ++k) {
        QString linha;
        if (layout == TLayoutRecibo::F && k < r.Formas.size()) {
            const TFormaPagamentoRecibo &f = r.Formas[k];
            linha = f.Tipo + u' ' + f.Documento + u' ' + f.Data + u' ' + f.Valor;
        } else if (layout != TLayoutRecibo::F && k < r.Historico.size()) {
            linha = r.Historico[k].Descricao;
        }
        v.Linhas[k]->SetCaption(linha);
    }
    // C: up to four notes, each with its title's text when the title changes.
    int nota = 0;
    QString anterior;
    // Blank notes are skipped and do not count as a title change. Example: title 10 with note "a",
    // title 10 with "b", title 11 with "c" give "10a", "b" and "11c".
    for (const THistoricoRecibo &h : r.Historico) {
        if (nota >= v.Notas.size())
            break;
        if (h.Observacao.trimmed().isEmpty())
            continue;
        const QString titulo = h.NumeroTitulo == anterior ? QString() : h.NumeroTitulo;
        anterior = h.NumeroTitulo;
        v.Notas[nota++]->SetCaption(titulo + h.Observacao);
    }
    // Clears the note labels this receipt did not use, which may still hold the previous receipt's
    // notes.
    for (; nota < v.Notas.size(); ++nota)
        v.Notas[nota]->SetCaption(QString());
    // The text giving full discharge is replaced by the short one only in layout F when the
    // receipt is not settled.
    const QString quitacao = QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e "
                                            "irrevogável quitação, nada mais tendo a receber. ");
    v.Fechamento->SetCaption(layout == TLayoutRecibo::F && !r.Liquidada
                                 ? QStringLiteral("Por ser verdade, firmo o presente recibo. ")
                                 : quitacao);
    v.LocalData->SetCaption((layout == TLayoutRecibo::F ? empresa.CidadeUf : empresa.Cidade) + u',' + u' ' +
                            r.AtualEmissao);
    v.Nome->SetCaption(r.RazaoSocial);
    v.Endereco->SetCaption(r.Endereco);
    v.Cidade->SetCaption(r.Cidade);
    v.Cgc->SetCaption(r.Cgc);
}

} // namespace

namespace orlex::payables {

// The handlers set here capture the arguments and local variables by reference, so they may run
// only while this function is active. The report owns the bands, labels and shapes created with it
// as owner, and frees them on return.
void MostraRecibos(TLayoutRecibo layout, const TEmpresaRecibo &empresa, const QList<TReciboPagar> &recibos,
                   const QString &arquivoPdf)
{
    auto relatorio = std::make_unique<TQuickRep>(nullptr);
    TQuickRep *rep = relatorio.get();
    rep->SetReportTitle(QStringLiteral("Recibo"));
    rep->Page()->SetPaperSize(TQRPaperSize::A4);
    rep->Page()->SetOrientation(poPortrait);
    rep->Page()->SetMargins(layout == TLayoutRecibo::F ? 5.08 : 6.35);
    rep->SetPrintIfEmpty(false);
    // Starts before the first receipt because OnNeedData advances before it tests. With two
    // receipts it answers true for 0 and 1 and false for 2, so the band's handler finds a valid
    // index.
    int atual = -1;
    rep->OnNeedData = [&](TObject *, bool &mais) {
        ++atual;
        mais = atual < recibos.size();
    };
    auto *banda = new TQRBand(rep, rbDetail);
    banda->SetParentReport(rep);
    QList<TQRImage *> logos;

    // Layout A has a band of fixed height with the positions written out and no forced page break,
    // so several receipts may share a page.
    if (layout == TLayoutRecibo::A) {
        const double w = LarguraRecibo;
        banda->SetHeight(380);
        TQRImage *logo = new TQRImage(rep);
        logo->SetParent(banda);
        logo->SetBounds(0, 0, 110, 48);
        logo->SetStretch(true);
        logos << logo;
        RotuloRecibo(rep, banda, 0, 10, w, QStringLiteral("R E C I B O"), 16, true, taCenter);
        // Builds one amount row, caption, "R$" and right-aligned figure, and returns only the
        // figure's label, the part that changes per receipt.
        auto valorA = [&](double y, const QString &rotulo) {
            RotuloRecibo(rep, banda, w - 330, y, 180, rotulo, 9, true);
            RotuloRecibo(rep, banda, w - 150, y, 30, QStringLiteral("R$"), 9, true);
            return RotuloRecibo(rep, banda, w - 120, y, 120, {}, 9, true, taRightJustify);
        };
        TQRLabel *valor = valorA(60, QStringLiteral("VALOR ....................."));
        TQRLabel *acrescimos = valorA(78, QStringLiteral("ACRÉSCIMOS.........."));
        TQRLabel *descontos = valorA(96, QStringLiteral("DESCONTOS..........."));
        TQRLabel *liquido = valorA(114, QStringLiteral("LÍQUIDO..................."));
        TQRLabel *recebemos = RotuloRecibo(rep, banda, 0, 144, w, {}, 10, true);
        RotuloRecibo(rep, banda, 0, 166, 120, QStringLiteral("A Importância de :"), 9, true);
        TQRLabel *extenso = RotuloRecibo(rep, banda, 122, 166, w - 122, {}, 9, false, taLeftJustify, 30);
        RotuloRecibo(rep, banda, 0, 200, 120, QStringLiteral("Referente a:"), 9, true);
        TQRLabel *referente = RotuloRecibo(rep, banda, 122, 200, w - 122);
        RotuloRecibo(rep, banda, 0, 222, 60, QStringLiteral("BANCO"), 8, true);
        TQRLabel *banco = RotuloRecibo(rep, banda, 62, 222, 80, {}, 8);
        RotuloRecibo(rep, banda, 150, 222, 70, QStringLiteral("AGENCIA"), 8, true);
        TQRLabel *agencia = RotuloRecibo(rep, banda, 222, 222, 100, {}, 8);
        RotuloRecibo(rep, banda, 330, 222, 90, QStringLiteral("C/ CORRENTE"), 8, true);
        TQRLabel *conta = RotuloRecibo(rep, banda, 422, 222, 150, {}, 8);
        auto *assinatura = new TQRShape(rep);
        assinatura->SetParent(banda);
        assinatura->SetShape(qrsHorLine);
        assinatura->SetBounds(w / 2, 262, w / 2, 2);
        TQRLabel *nome = RotuloRecibo(rep, banda, w / 2, 266, w / 2, {}, 8, true);
        TQRLabel *endereco = RotuloRecibo(rep, banda, w / 2, 280, w / 2, {}, 8);
        TQRLabel *cidade = RotuloRecibo(rep, banda, w / 2, 294, w / 2, {}, 8);
        RotuloRecibo(rep, banda, w / 2, 308, 66, QStringLiteral("CNPJ/CPF:"), 8, true);
        TQRLabel *cgc = RotuloRecibo(rep, banda, w / 2 + 68, 308, w / 2 - 68, {}, 8);
        RotuloRecibo(rep, banda, w / 2, 322, 44, QStringLiteral("FONE:"), 8, true);
        TQRLabel *fone = RotuloRecibo(rep, banda, w / 2 + 46, 322, w / 2 - 46, {}, 8);
        TQRLabel *vencimento = RotuloRecibo(rep, banda, 0, 346, w, {}, 9);
        auto *linha = new TQRShape(rep);
        linha->SetParent(banda);
        linha->SetShape(qrsHorLine);
        linha->SetBounds(0, 372, w, 1);
        // The label pointers are captured by value because they are local to this block, which has
        // ended by the time the report prints; references to them would dangle.
        banda->BeforePrint = [&, valor, acrescimos, descontos, liquido, recebemos, extenso, referente, banco,
                              agencia, conta, nome, endereco, cidade, cgc, fone, vencimento](TObject *, bool &) {
            const TReciboPagar &r = recibos[atual];
            valor->SetCaption(ValorRecibo(r.ValorTotal));
            acrescimos->SetCaption(ValorRecibo(r.Acrescimos));
            descontos->SetCaption(ValorRecibo(r.Descontos));
            liquido->SetCaption(ValorRecibo(r.ValorLiquido));
            recebemos->SetCaption(r.RecebemosDe);
            extenso->SetCaption(ExtensoRecibo(r.ValorTotal));
            referente->SetCaption(r.NumeroTitulo);
            banco->SetCaption(r.Banco);
            agencia->SetCaption(r.Agencia);
            conta->SetCaption(r.Conta);
            nome->SetCaption(r.RazaoSocial);
            endereco->SetCaption(r.Endereco);
            cidade->SetCaption(r.Cidade + QStringLiteral(" - ") + r.Uf);
            cgc->SetCaption(r.Cgc);
            fone->SetCaption(r.Fone);
            vencimento->SetCaption(r.VencimentoDesc);
        };
    } else {
        // The band is built once for all receipts, so the number of payment lines must suit the
        // one that needs most. Layout C has 4 fixed; F with receipts of 2 and 9 forms gets 6, its
        // limit; D with histories of 3 and 7 gets 7.
        int linhas = 0;
        if (layout == TLayoutRecibo::C)
            linhas = 4;
        for (const TReciboPagar &r : recibos) {
            if (layout == TLayoutRecibo::F)
                linhas = std::max<int>(linhas, std::min<int>(r.Formas.size(), 6));
            if (layout == TLayoutRecibo::D)
                linhas = std::max<int>(linhas, r.Historico.size());
        }
        // Layout D prints a single copy, without the "1ª Via" mark.
        const bool duasVias = layout != TLayoutRecibo::D;
        const double altura = AlturaVia(layout, linhas);
        QList<TViaRecibo> vias;
        TQRImage *logo = nullptr;
        vias << MontaVia(rep, banda, 0, layout, empresa, duasVias ? QStringLiteral("1ª Via") : QString(), linhas, logo);
        // Stored at once, because the next MontaVia call overwrites `logo` with the second copy's
        // image.
        logos << logo;
        if (duasVias) {
            // The cutting line lies 8 pixels below the first copy and the second copy starts 20
            // below it, which is where the 20 in the band's height comes from: 2 * 472 + 20 = 964
            // for layout C.
            auto *corte = new TQRShape(rep);
            corte->SetParent(banda);
            corte->SetShape(qrsHorLine);
            corte->SetBounds(0, altura + 8, LarguraRecibo, 1);
            vias << MontaVia(rep, banda, altura + 20, layout, empresa, QStringLiteral("2ª Via"), linhas, logo);
            logos << logo;
        }
        banda->SetHeight(duasVias ? 2 * altura + 20 : altura);
        // Each receipt starts on its own page, so the two copies of one payee stay together.
        banda->SetForceNewPage(true);
        // `vias` is captured by value since it is local to this block; the copies hold pointers to
        // the same labels, so both are filled from the same receipt.
        banda->BeforePrint = [&, vias](TObject *, bool &) {
            for (const TViaRecibo &v : vias)
                PreencheVia(v, layout, empresa, recibos[atual]);
        };
    }
    // The logos do not depend on the receipt, so they are loaded at the start of the report and
    // not in the band's handler.
    rep->BeforePrint = [logos](TObject *, bool &) {
        for (TQRImage *logo : logos)
            orlex::frame::CarregaLogotipo(logo);
    };
    if (arquivoPdf.isEmpty())
        rep->Preview();
    else
        rep->ExportToPdf(arquivoPdf);
}

} // namespace orlex::payables
