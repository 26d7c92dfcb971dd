// The follow-up desk's dunning bands with their routines, and the collection comments of the
// current row.
#include "collection/AcompanhamentoCampos.h"
#include "collection/AcompanhamentoSql.h"
#include "collection/U_AcompanhamentoCobranca.h"
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "collection/U_Consulta_Acompanhamento_Operacional_Comentarios.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <memory>

using orlex::collection::Inteiro;

namespace {

// A key of the list: 0 when it is not a number.
double Chave(TDataSet *ds, const char *campo)
{
    bool ok = false;
    const double v = ds->FieldByName(QLatin1String(campo))->AsString().toDouble(&ok);
    return ok ? v : 0;
}

// A band's description as its panel's label shows it: whole words over the label's lines,
// and "…" after the last word that fits when the whole description does not (a word wider than
// the label alone is cut at its edge). The label wraps at the same words.
QString LegendaFaixa(TLabel *label, const QString &descricao)
{
    const QFontMetrics fm = label->Widget()->fontMetrics();
    // Four pixels of the width are kept free, and both limits are at least 1 so that a tiny label
    // still gives a usable width and one line.
    const int largura = std::max(1, label->Width() - 4);
    const int linhas = std::max(1, label->Height() / fm.lineSpacing());
    const QStringList palavras = descricao.simplified().split(u' ', Qt::SkipEmptyParts);
    QStringList feitas;
    QString linha;
    qsizetype proxima = 0;
    for (; proxima < palavras.size(); ++proxima) {
        const QString com = linha.isEmpty() ? palavras[proxima] : linha + u' ' + palavras[proxima];
        if (fm.horizontalAdvance(com) <= largura) {
            linha = com;
            continue;
        }
        if (!linha.isEmpty()) {
            // On the last allowed line the loop stops with proxima still at the word that did not
            // fit; that is how the code below knows words are left over.
            if (feitas.size() + 1 == linhas)
                break;
            feitas.append(linha);
        }
        linha = palavras[proxima];
        if (fm.horizontalAdvance(linha) > largura) { // one word wider than the label
            linha = fm.elidedText(linha, Qt::ElideRight, largura);
            if (feitas.size() + 1 == linhas) {
                // The cut word already stands in linha, so it is counted as used. Otherwise it
                // would look left over although its beginning is shown.
                ++proxima;
                break;
            }
            feitas.append(linha);
            // The cut word takes a whole line, so the next word starts on an empty one.
            linha.clear();
        }
    }
    // A line already ending in "…" from a cut word gets no second mark.
    if (proxima < palavras.size() && !linha.endsWith(QChar(0x2026))) {
        // Words are left over: the last line ends in "…", dropping words until it fits.
        QStringList ultima = linha.split(u' ', Qt::SkipEmptyParts);
        while (ultima.size() > 1 &&
               fm.horizontalAdvance(ultima.join(u' ') + QChar(0x2026)) > largura)
            ultima.removeLast();
        linha = fm.elidedText(ultima.join(u' ') + QChar(0x2026), Qt::ElideRight, largura);
    }
    if (!linha.isEmpty())
        feitas.append(linha);
    // The lines are joined by spaces, not line breaks, because the label does its own wrapping.
    return feitas.join(u' ');
}

// Finds a component by name and type and raises an exception instead of returning null, so callers
// can use the result directly. The type must match too: a panel under a label's name also fails.
template <typename T> T *Componente(TForm *form, const QString &name)
{
    auto *c = dynamic_cast<T *>(form->FindComponent(name));
    if (!c)
        throw Exception(QStringLiteral("O componente %1 não existe").arg(name));
    return c;
}

} // namespace

// ---- Band panels ---------------------------------------------------------------------------

TPanel *TF_Consulta_Acompanhamento_Operacional::PainelRegua(int numero) const
{
    return dynamic_cast<TPanel *>(FindComponent(QStringLiteral("pnlFiltroRegua_%1").arg(numero)));
}

// The caption of lblPeriodo is the band's range itself, used both as the row filter and as the
// FAIXA parameter of the routines. Changing how it is shown therefore changes what is filtered.
// The panel's Tag must equal the number in the label names.
QString TF_Consulta_Acompanhamento_Operacional::FaixaDoPainel(TPanel *painel) const
{
    auto *periodo =
        dynamic_cast<TLabel *>(FindComponent(QStringLiteral("lblPeriodo_%1").arg(painel->Tag())));
    return periodo ? periodo->Caption() : QString();
}

// Paints a panel as selected or not without touching btnReguaSelecionado or the filter, which
// SelecionaFaixaRegua handles.
void TF_Consulta_Acompanhamento_Operacional::SetaPainel(TPanel *painel, bool selecionado)
{
    auto *qtde = dynamic_cast<TLabel *>(
        FindComponent(QStringLiteral("lblQtdeTitulo_%1").arg(painel->Tag())));
    painel->SetBevelOuter(selecionado ? bvNone : bvRaised);
    painel->SetColor(selecionado ? TColor(0x00F5E6D2) : clBtnFace);
    painel->Font()->SetColor(selecionado ? clBlue : clBlack);
    for (int parte = 0; parte < painel->ControlCount(); ++parte)
        if (auto *l = dynamic_cast<TLabel *>(painel->Controls(parte)))
            l->Font()->SetColor(selecionado ? clBlue : clBlack);
    // Comes after the loop over the child labels, so that the count goes back to silver and not to
    // the black given to the others.
    if (qtde)
        qtde->Font()->SetColor(selecionado ? clBlue : clSilver);
}

// Shows seven consecutive bands starting at indicePrimeiroBtn. Mode 1 moves the window one band
// back, mode 2 one forward, and other values redraw it in place. The selection then follows its
// band to the neighbouring panel.
void TF_Consulta_Acompanhamento_Operacional::MontaPaineisRegua(int modo)
{
    if (modo == 1)
        --indicePrimeiroBtn;
    else if (modo == 2)
        ++indicePrimeiroBtn;
    indicePrimeiroBtn = std::max(1, indicePrimeiroBtn);
    TQuery *f = Q_ParametroReguaCobranca;
    if (!f->Active())
        f->Open();
    // MAIOR_INDICE is read from the first row, and the fill loop below also starts there.
    f->First();
    const int maior = f->IsEmpty() ? 0 : Inteiro(f, "MAIOR_INDICE");
    btnAnterior->SetEnabled(indicePrimeiroBtn > 1);
    // Forward is possible while the last band shown is below the highest index. With 10 bands, a
    // window starting at 3 shows 3 to 9 and can move on; starting at 4 it shows 4 to 10 and
    // cannot.
    btnPosterior->SetEnabled(indicePrimeiroBtn + 6 < maior);
    int painel = 1;
    for (; !f->Eof() && painel <= 7; f->Next()) {
        const int indice = Inteiro(f, "INDICE");
        if (indice < indicePrimeiroBtn || indice > indicePrimeiroBtn + 6)
            continue;
        Componente<TLabel>(this, QStringLiteral("lblPeriodo_%1").arg(painel))
            ->SetCaption(f->FieldByName(QStringLiteral("DESCRICAO_DIAS"))->AsString());
        auto *descricao =
            Componente<TLabel>(this, QStringLiteral("lblDescricaoPeriodo_%1").arg(painel));
        const QString texto = f->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
        descricao->SetCaption(LegendaFaixa(descricao, texto));
        // The hint keeps the whole description, since the caption may have been shortened.
        descricao->SetHint(texto);
        Componente<TLabel>(this, QStringLiteral("lblQtdeTitulo_%1").arg(painel))
            ->SetCaption(QString::number(Inteiro(f, "QTDE_TITULO")));
        PainelRegua(painel)->SetEnabled(true);
        ++painel;
    }
    // Panels left without a band are blanked, so that nothing of an earlier window stays visible.
    for (; painel <= 7; ++painel) {
        for (const char *parte : {"lblPeriodo_%1", "lblDescricaoPeriodo_%1", "lblQtdeTitulo_%1"})
            Componente<TLabel>(this, QString::fromLatin1(parte).arg(painel))->SetCaption(QString());
        Componente<TLabel>(this, QStringLiteral("lblDescricaoPeriodo_%1").arg(painel))
            ->SetHint(QString());
        // A panel without a band has no range to filter by.
        PainelRegua(painel)->SetEnabled(false);
    }
    if (btnReguaSelecionado) {
        // Moving the window back shifts each band one panel to the right, and forward one to the
        // left. A band selected on panel 3 is on panel 4 after mode 1 and on panel 2 after mode 2.
        int posicao = FIndiceSelecionado + (modo == 1 ? 1 : modo == 2 ? -1 : 0);
        // The selected band has left the window, so the selection passes to the band now on the
        // edge panel: position 8 becomes 7 and position 0 becomes 1. The filter changes with it.
        if (posicao < 1 || posicao > 7) {
            SetaPainel(btnReguaSelecionado, false);
            btnReguaSelecionado = nullptr;
            posicao = std::clamp(posicao, 1, 7);
        }
        SelecionaFaixaRegua(PainelRegua(posicao));
    }
}

// Makes the panel the selected one and filters the list by its range. The old panel is unpainted
// before btnReguaSelecionado is overwritten, as that pointer is the only record of it.
void TF_Consulta_Acompanhamento_Operacional::SelecionaFaixaRegua(TPanel *painel)
{
    if (!painel)
        return;
    // Both the panel and its range must be unchanged to skip the filter: after the window moves,
    // the same panel can hold another band.
    if (btnReguaSelecionado && btnReguaSelecionado == painel &&
        FaixaDoPainel(painel) == FFaixaFiltrada) {
        painel->SetBevelOuter(bvNone);
        return;
    }
    if (btnReguaSelecionado)
        SetaPainel(btnReguaSelecionado, false);
    btnReguaSelecionado = painel;
    FIndiceSelecionado = painel->Tag();
    SetaPainel(painel, true);
    FiltraFaixa(FaixaDoPainel(painel));
}

// Applies a range as a filter on the loaded rows, without querying the list again. The comments
// and routines are closed first because they belong to the row that was current before.
void TF_Consulta_Acompanhamento_Operacional::FiltraFaixa(const QString &faixa)
{
    TQuery *q = Q_Acompanhamento_Operacional;
    FFaixaFiltrada = faixa;
    Q_Comentario->Close();
    Q_AcaoRealizar->Close();
    if (faixa.trimmed().isEmpty()) {
        q->SetFiltered(false);
        q->SetFilter(QString());
        // Without a range the filter text is empty, and Filtered follows whether the grid's own
        // filter is active.
        q->SetFiltered(cxGridPrincipalFiltro->Active());
    } else {
        // "1 - 30" gives "(ATRASO >= 1 ) and ( 30 >= ATRASO)".
        QString expressao = faixa;
        // Each hyphen is replaced, so the range must have just one, between its two limits.
        expressao.replace(u'-', QStringLiteral(") and ( "));
        q->SetFiltered(false);
        q->SetFilter(QStringLiteral("(ATRASO >= ") + expressao + QStringLiteral(">= ATRASO)"));
        q->SetFiltered(true);
    }
    if (q->Active())
        q->First();
    // The scroll handler is run directly once the filter is in place, but not while the list's
    // controls are disabled.
    if (q->Active() && !q->ControlsDisabled())
        Q_Acompanhamento_OperacionalAfterScroll(q);
}

// Recounts the titles of every band and stores the totals in QTDE_TITULO of the band query. The
// panels take their numbers from there, so they show the new totals only after MontaPaineisRegua
// runs.
void TF_Consulta_Acompanhamento_Operacional::ContaTitulosFaixas()
{
    TQuery *f = Q_ParametroReguaCobranca;
    if (!f->IsEmpty()) {
        f->Close();
        f->Open();
    }
    TQuery *q = Q_Acompanhamento_Operacional;
    if (!q->Active())
        return;
    // The days overdue of every row, counted into the first band that holds them.
    struct Faixa {
        int De, Ate, Quantos = 0;
    };
    std::vector<Faixa> faixas;
    for (f->First(); !f->Eof(); f->Next())
        faixas.push_back({Inteiro(f, "DIAS_ATRASO_INICIAL"), Inteiro(f, "DIAS_ATRASO_FINAL")});
    TField *atraso = q->FieldByName(QStringLiteral("ATRASO"));
    const int linhas = q->RecordCount();
    for (int recNo = 1; recNo <= linhas; ++recNo) {
        // RowValue reads by record number, so the list's current row does not move during the
        // count.
        const int dias = q->RowValue(recNo, atraso).toInt();
        for (Faixa &fx : faixas)
            if (fx.De <= dias && dias <= fx.Ate) {
                ++fx.Quantos;
                break;
            }
    }
    size_t i = 0;
    // Walks the bands in the same order as the pass that filled faixas, so i and the current
    // record stay in step.
    for (f->First(); !f->Eof(); f->Next(), ++i) {
        f->Edit();
        f->FieldByName(QStringLiteral("QTDE_TITULO"))->SetAsInteger(faixas[i].Quantos);
        f->Post();
    }
    f->First();
}

// Adds one title to the first band holding these days, by the same rule as ContaTitulosFaixas but
// without a recount. With no matching band nothing changes. The panel captions are not updated
// here.
void TF_Consulta_Acompanhamento_Operacional::IncrementaFaixa(int dias)
{
    TQuery *f = Q_ParametroReguaCobranca;
    for (f->First(); !f->Eof(); f->Next())
        if (Inteiro(f, "DIAS_ATRASO_INICIAL") <= dias && dias <= Inteiro(f, "DIAS_ATRASO_FINAL")) {
            f->Edit();
            f->FieldByName(QStringLiteral("QTDE_TITULO"))
                ->SetAsInteger(Inteiro(f, "QTDE_TITULO") + 1);
            f->Post();
            return;
        }
}

// Serves any control whose Tag carries the band number, not just the panel. Clicks on a disabled
// panel or one without a range are ignored.
void TF_Consulta_Acompanhamento_Operacional::pnlFiltroReguaClick(TObject *Sender)
{
    auto *c = dynamic_cast<TControl *>(Sender);
    TPanel *painel = c ? PainelRegua(c->Tag()) : nullptr;
    if (!painel || !painel->Enabled() || FaixaDoPainel(painel).isEmpty())
        return;
    SelecionaFaixaRegua(painel);
}

void TF_Consulta_Acompanhamento_Operacional::btnAnteriorClick(TObject *)
{
    if (btnAnterior->Enabled())
        MontaPaineisRegua(1);
}

void TF_Consulta_Acompanhamento_Operacional::btnPosteriorClick(TObject *)
{
    if (btnPosterior->Enabled())
        MontaPaineisRegua(2);
}

// ---- Routines of the band ------------------------------------------------------------------

void TF_Consulta_Acompanhamento_Operacional::CarregaAcoesRealizar()
{
    // The flag is off while B_ConfirmaAcaoClick works, so that a reload cannot close the routines
    // it is still reading.
    if (!AtivaPesquisaAcaoRealizar)
        return;
    Q_AcaoRealizar->Close();
    TQuery *q = Q_Acompanhamento_Operacional;
    if (!q->Active() || q->IsEmpty() || !btnReguaSelecionado)
        return;
    Q_AcaoRealizar->ParamByName(QStringLiteral("FAIXA"))
        ->SetAsString(FaixaDoPainel(btnReguaSelecionado));
    Q_AcaoRealizar->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
        ->SetAsFloat(Chave(q, "SEQUENCIAL_TITULO_RECEBER"));
    Q_AcaoRealizar->ParamByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))
        ->SetAsFloat(Chave(q, "SEQUENCIAL_CHEQUE_PRE"));
    Q_AcaoRealizar->Open();
}

void TF_Consulta_Acompanhamento_Operacional::Q_AcaoRealizarAfterOpen(TDataSet *ds)
{
    // Confirming is possible only when the band has at least one routine for the row.
    B_ConfirmaAcao->SetEnabled(!ds->IsEmpty());
}

// Registers the ticked routines for the marked rows: one comment per row and routine, all in
// one transaction. A routine without comment text is refused before anything is written.
void TF_Consulta_Acompanhamento_Operacional::B_ConfirmaAcaoClick(TObject *)
{
    if (!B_ConfirmaAcao->Enabled())
        return;
    if (MessageDlg(QStringLiteral("Confirma o Registro da Ação para os Títulos Selecionados?"),
                   mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        Abort();
    AtivaPesquisaAcaoRealizar = false;
    TQuery *acoes = Q_AcaoRealizar;
    TQuery *lista = Q_Acompanhamento_Operacional;
    acoes->DisableControls();
    // Runs on every way out, including the Abort calls below. The flag must be true again before
    // CarregaAcoesRealizar, which otherwise returns at once and leaves the old ticks on screen.
    TScopeExit fim([&] {
        acoes->EnableControls();
        AtivaPesquisaAcaoRealizar = true;
        CarregaAcoesRealizar();
        CarregaComentarios();
    });
    // A tick or comment still being edited is posted first, so that the loop below reads it.
    if (acoes->State() == dsEdit)
        acoes->Post();
    struct Rotina {
        double Id;
        QString Acao, Comentario;
        int Dias;
        double ParamRotina;
    };
    // The ticked routines are copied out of the dataset, so they can be checked as a whole and
    // then repeated for each marked row without moving its cursor.
    std::vector<Rotina> rotinas;
    for (acoes->First(); !acoes->Eof(); acoes->Next())
        if (Inteiro(acoes, "REGISTRAR_ACAO") == 1)
            rotinas.push_back(
                {Chave(acoes, "ID_ROTINA_COBRANCA"),
                 acoes->FieldByName(QStringLiteral("ACAO_REALIZAR"))->AsString(),
                 acoes->FieldByName(QStringLiteral("COMENTARIO_REALIZADO"))->AsString(),
                 Inteiro(acoes, "DIAS_PROXIMO_CONTATO"),
                 Chave(acoes, "ID_PARAM_REGUA_COBRANCA_ROTINA")});
    if (rotinas.empty()) {
        MessageDlg(QStringLiteral("Atenção! Nenhuma Ação selecionada. Por favor verifique."),
                   mtWarning, {mbOK}, 0);
        Abort();
    }
    for (const Rotina &r : rotinas)
        if (r.Comentario.trimmed().isEmpty()) {
            MessageDlg(QStringLiteral("Atenção! A Ação Realizar (%1-%2) não possui comentário! "
                                      "Por favor verifique.")
                           .arg(QString::number(qint64(r.Id)), r.Acao),
                       mtWarning, {mbOK}, 0);
            Abort();
        }
    // The marked rows the grid shows, in its order.
    struct Linha {
        // The record number is kept to find the loaded row again when its agenda is filled in
        // after the commit.
        int RecNo;
        double Titulo, Cheque;
    };
    std::vector<Linha> marcadas;
    TField *selecionado = lista->FieldByName(QStringLiteral("SELECIONADO"));
    TField *titulo = lista->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
    TField *cheque = lista->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"));
    for (int recNo = 1; recNo <= lista->RecordCount(); ++recNo)
        if (lista->RowValue(recNo, selecionado).toInt() == 1)
            marcadas.push_back({recNo, lista->RowValue(recNo, titulo).toDouble(),
                                lista->RowValue(recNo, cheque).toDouble()});
    if (marcadas.empty()) {
        MessageDlg(QStringLiteral("ATENÇÃO! Não existem registros selecionados. Por favor "
                                  "verifique."),
                   mtError, {mbOK}, 0);
        Abort();
    }
    const TDateTime hoje = Date();
    // Next contacts count from the server's date with the time removed, while the occurrence date
    // comes from Date().
    const TDateTime servidor = DateOf(PegaDataServidor());
    auto insere = orlex::frame::NovaConsulta(orlex::collection::SqlComentarioInsert());
    TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
    // Record number and date of each next contact, gathered during the inserts but applied to the
    // list only after the commit, so that a failed write leaves the loaded rows as they were.
    std::vector<std::pair<int, TDateTime>> agendas;
    {
        // Leaving the block by an exception before Commit undoes all inserts, so either every row
        // gets all its comments or none does.
        TTransactionGuard transacao(banco);
        for (const Linha &l : marcadas)
            for (const Rotina &r : rotinas) {
                insere->ParamByName(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"))
                    ->SetAsFloat(
                        PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_COMENTARIO_TITULO_RECEBER")));
                auto *pt = insere->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
                auto *pc = insere->ParamByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"));
                // A comment belongs to a title or to a cheque. The same query object serves every
                // insert, so the unused key must be cleared or it would carry over from the
                // previous row.
                if (l.Titulo > 0) {
                    pt->SetAsFloat(l.Titulo);
                    pc->Clear();
                } else {
                    pt->Clear();
                    pc->SetAsFloat(l.Cheque);
                }
                insere->ParamByName(QStringLiteral("COMENTARIO"))->SetAsString(r.Comentario);
                insere->ParamByName(QStringLiteral("DATA_OCORRENCIA"))->SetAsDateTime(hoje);
                auto *proxima = insere->ParamByName(QStringLiteral("DATA_PROX_OCORRENCIA"));
                // Five days from a server date of 10 March gives 15 March. Zero or fewer days
                // means no next contact: the parameter is cleared, and the row's agenda is left
                // alone.
                if (r.Dias > 0) {
                    proxima->SetAsDateTime(servidor + r.Dias);
                    agendas.emplace_back(l.RecNo, servidor + r.Dias);
                } else {
                    proxima->Clear();
                }
                insere->ParamByName(QStringLiteral("USUARIO"))->SetAsString(PegaUsuario());
                insere->ParamByName(QStringLiteral("ID_OCORRENCIA_TITULO_RECEBER"))->Clear();
                insere->ParamByName(QStringLiteral("ID_PARAM_REGUA_COBRANCA_ROTINA"))
                    ->SetAsFloat(r.ParamRotina);
                insere->ExecSQL();
            }
        transacao.Commit();
    }
    // The agenda of the rows with a next contact, in the loaded rows only.
    if (!agendas.empty()) {
        const TBookmark marca = lista->GetBookmark();
        lista->DisableControls();
        for (const auto &[recNo, data] : agendas) {
            lista->SetRecNo(recNo);
            lista->Edit();
            // DATA_AGENDA is filled as dd/mm/yyyy text. When several routines set a next contact
            // for one row, the last one in the routine list stays.
            lista->FieldByName(QStringLiteral("DATA_AGENDA"))
                ->SetAsString(FormatDateTime(QStringLiteral("dd/mm/yyyy"), data));
            lista->Post();
        }
        lista->SetRecNo(agendas.back().first);
        lista->EnableControls();
        (void)marca;
    }
}

// ---- Comments ------------------------------------------------------------------------------

void TF_Consulta_Acompanhamento_Operacional::CarregaComentarios()
{
    TQuery *q = Q_Acompanhamento_Operacional;
    if (!q->Active() || q->IsEmpty())
        return;
    Q_Comentario->Close();
    // The statement is restored from its template each time, because the substitutions below use
    // up the markers.
    Q_Comentario->SQL()->SetText(SQL_COMENTARIO);
    const double titulo = Chave(q, "SEQUENCIAL_TITULO_RECEBER");
    // Only the chosen key gets a condition, and with it a parameter. The same test on titulo is
    // repeated below so that the parameter bound is the one the text contains.
    if (titulo != 0)
        SubstituiTextoSQL(
            Q_Comentario, QStringLiteral("/*FILTRATITULOCHEQUE*/"),
            QStringLiteral("C.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
    else
        SubstituiTextoSQL(Q_Comentario, QStringLiteral("/*FILTRATITULOCHEQUE*/"),
                          QStringLiteral("C.SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE"));
    // A representative sees only the comments written under their own user.
    if (FEhRepresentante)
        SubstituiTextoSQL(Q_Comentario, QStringLiteral("/*FILTRAPORREPRESENTANTE*/"),
                          QStringLiteral("AND C.USUARIO = USER"));
    if (titulo != 0)
        Q_Comentario->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(titulo);
    else
        Q_Comentario->ParamByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))
            ->SetAsFloat(Chave(q, "SEQUENCIAL_CHEQUE_PRE"));
    Q_Comentario->Open();
}

// Gives a new comment its key, date, user and link to the current row. The title is preferred over
// the cheque, as in CarregaComentarios, so that the new comment matches the query that lists it.
void TF_Consulta_Acompanhamento_Operacional::Q_ComentarioNewRecord(TDataSet *ds)
{
    TQuery *q = Q_Acompanhamento_Operacional;
    ds->FieldByName(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"))
        ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_COMENTARIO_TITULO_RECEBER")));
    ds->FieldByName(QStringLiteral("DATA_OCORRENCIA"))->SetAsDateTime(Date());
    ds->FieldByName(QStringLiteral("USUARIO"))->SetAsString(PegaUsuario());
    const double titulo = Chave(q, "SEQUENCIAL_TITULO_RECEBER");
    const double cheque = Chave(q, "SEQUENCIAL_CHEQUE_PRE");
    if (titulo != 0)
        ds->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(titulo);
    else if (cheque != 0)
        ds->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->SetAsFloat(cheque);
}

// Every post of a comment is written at once, in a transaction of its own (joining an open
// one); a failure undoes it and the row stays to be corrected.
void TF_Consulta_Acompanhamento_Operacional::Q_ComentarioAfterPost(TDataSet *)
{
    {
        TTransactionGuard transacao(TDatabase::Find(QStringLiteral("Data_Base")));
        Q_Comentario->ApplyUpdates();
        transacao.Commit();
    }
    // The pending changes are dropped from the cache only after the commit; an exception above
    // skips this line and keeps them.
    Q_Comentario->CommitUpdates();
}

void TF_Consulta_Acompanhamento_Operacional::btnAdicionaClick(TObject *)
{
    if (!Q_Acompanhamento_Operacional->Active() || Q_Acompanhamento_Operacional->IsEmpty())
        return;
    // The dialog adds its record to Q_Comentario, so the query must be open; FiltraFaixa, for one,
    // leaves it closed.
    if (!Q_Comentario->Active())
        CarregaComentarios();
    std::unique_ptr<TF_AcompanhamentoCobranca> registro(TF_AcompanhamentoCobranca::Create(this));
    registro->NovoRegistro(Q_Comentario);
    // Reloaded whatever the dialog's outcome, so the grid shows what the query returns now.
    CarregaComentarios();
}

void TF_Consulta_Acompanhamento_Operacional::InserirComentarioClick(TObject *Sender)
{
    if (InserirComentario->Enabled())
        btnAdicionaClick(Sender);
}

void TF_Consulta_Acompanhamento_Operacional::btnModificaClick(TObject *)
{
    if (!Q_Comentario->Active() || Q_Comentario->IsEmpty())
        return;
    // Only the comment's author may change it. Both names are trimmed so that padding in the
    // column does not make them differ.
    if (Q_Comentario->FieldByName(QStringLiteral("USUARIO"))->AsString().trimmed() !=
        PegaUsuario().trimmed()) {
        Application->MessageBox(QStringLiteral("Não foi possível alterar o comentário. Apenas o "
                                               "usuário de criação poderá altera-lo!"),
                                QStringLiteral("Mensagem do Sistema"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::unique_ptr<TF_AcompanhamentoCobranca> registro(TF_AcompanhamentoCobranca::Create(this));
    registro->AlteraRegistro(Q_Comentario);
    CarregaComentarios();
}

// Deletes the current comment if the sales parameters of the row's company allow it; otherwise a
// message is shown and nothing changes.
void TF_Consulta_Acompanhamento_Operacional::btnExcluiClick(TObject *)
{
    if (!Q_Comentario->Active() || Q_Comentario->IsEmpty())
        return;
    // The LEFT JOIN keeps the company's parameters even when the user is not listed in
    // PARAMETROS_USUARIO_COBRANCA; U.USUARIO is then null, which the check below uses as "not
    // listed".
    auto q = orlex::frame::NovaConsulta({QStringLiteral(
        "SELECT P.BO_PERMITE_USUARIO_EXCLUIR, P.BO_PERMITE_OUTROS_EXCLUIR, U.USUARIO\n"
        "  FROM ORLEX_VEN.PARAMETROS P\n"
        "  LEFT JOIN ORLEX_VEN.PARAMETROS_USUARIO_COBRANCA U\n"
        "    ON U.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND U.USUARIO = USER\n"
        " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        ->SetValue(Q_Acompanhamento_Operacional->FieldByName(QStringLiteral("CODIGO_EMPRESA"))
                       ->AsVariant());
    q->Open();
    const bool autor = Q_Comentario->FieldByName(QStringLiteral("USUARIO"))->AsString().trimmed() ==
                       PegaUsuario().trimmed();
    // There are two ways to be allowed: being the author with BO_PERMITE_USUARIO_EXCLUIR at 1, or
    // being a listed user with BO_PERMITE_OUTROS_EXCLUIR at 1. An unlisted user who is not the
    // author is refused even with both at 1, and so is everyone when the company has no parameter
    // row.
    const bool permite =
        !q->IsEmpty() && ((Inteiro(q.get(), "BO_PERMITE_USUARIO_EXCLUIR") == 1 && autor) ||
                          (Inteiro(q.get(), "BO_PERMITE_OUTROS_EXCLUIR") == 1 &&
                           !q->FieldByName(QStringLiteral("USUARIO"))->IsNull()));
    if (!permite) {
        Application->MessageBox(QStringLiteral("Não foi possível excluir o comentário. Por favor, "
                                               "verifique os parametros de \"Crédito e "
                                               "Cobrança\" nos Parâmetros de Vendas!"),
                                QStringLiteral("Mensagem do Sistema"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::unique_ptr<TF_AcompanhamentoCobranca> registro(TF_AcompanhamentoCobranca::Create(this));
    registro->ExcluiRegistro(Q_Comentario, true, mrNone);
    CarregaComentarios();
}

void TF_Consulta_Acompanhamento_Operacional::cxGridComentarioDBTableView1DblClick(TObject *Sender)
{
    // A double click on an empty grid does nothing; otherwise it edits the comment under the same
    // author rule as the button.
    if (Q_Comentario->Active() && !Q_Comentario->IsEmpty())
        btnModificaClick(Sender);
}

void TF_Consulta_Acompanhamento_Operacional::sbInserirComentarioClick(TObject *)
{
    std::unique_ptr<TF_Consulta_Acompanhamento_Operacional_Comentarios> dialogo(
        TF_Consulta_Acompanhamento_Operacional_Comentarios::Create(this));
    // The dialog is modal and is destroyed on return; the comment grid is not reloaded here.
    dialogo->ShowModal();
}
