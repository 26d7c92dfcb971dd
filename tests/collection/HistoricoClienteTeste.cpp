/*
 * Builds the window, data sets and database session that the customer history pages are tested
 * against. The detail's constructor makes the window first, then hangs the page control, the
 * sheets and two client data sets on it; a test fills the customer row and key list 1 before a
 * page reads them. The database fixture puts the suite's connection behind "Data_Base", and
 * Executa and Valor run their SQL on that same connection.
 */
#include "tests/collection/HistoricoClienteTeste.h"

#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"

namespace orlex::test {

TDetalheHistoricoTeste::TDetalheHistoricoTeste()
{
    // The window is the owner passed to everything created below, so the raw pointers kept in the
    // class are good only as long as FJanela lives.
    FJanela.reset(TForm::Create(nullptr));
    FJanela->SetCaption(QStringLiteral("Histórico"));
    FJanela->SetBounds(0, 0, 1060, 420);
    PageControl1 = new TPageControl(FJanela.get());
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetParent(FJanela.get());
    PageControl1->SetAlign(alClient);
    const std::pair<const char *, const char *> folhas[] = {
        {"TabSheet1", "Endereço"},
        {"TabSheet2", "Rede"},
        {"TabSheet8", "Agentes de Vendas"},
        {"TabSheet3", "Faturamento"},
        {"TabSheet6", "Produtos"},
        {"TabSheet5", "Ocorrências"},
        {"TabSheet4", "Títulos"},
        {"TabSheet7", "Estatísticas"},
        {"TabSheet10", "Crédito/Bloqueio"},
        {"TabSheet13", "Histório Alteração Crédito"},
        {"TabSheet11", "Bloqueios Entidades"},
        {"TabSheet9", "Sócios"},
        {"TbSGerenciamento", "Gerenciamento"},
    };
    for (const auto &[nome, titulo] : folhas) {
        auto *folha = new TTabSheet(FJanela.get());
        folha->SetName(QString::fromLatin1(nome));
        // The captions hold accented letters in UTF-8, which fromLatin1 would turn into two
        // characters each; the names are plain ASCII.
        folha->SetCaption(QString::fromUtf8(titulo));
        folha->SetPageControl(PageControl1);
    }
    ClienteDs = new TClientDataSet(FJanela.get());
    ClienteDs->FieldDefs().Add(QStringLiteral("CODIGO_CLIENTE"), ftFloat);
    ClienteDs->FieldDefs().Add(QStringLiteral("RAZAO_SOCIAL"), ftString, 100);
    ClienteDs->FieldDefs().Add(QStringLiteral("CGC"), ftString, 14);
    ClienteDs->FieldDefs().Add(QStringLiteral("CGC_MATRIZ"), ftString, 14);
    ClienteDs->FieldDefs().Add(QStringLiteral("ID_ENTIDADE"), ftFloat);
    // The field definitions must all be added before this call, which creates the data set's
    // fields from them.
    ClienteDs->CreateDataSet();
    ProdutosDs = new TClientDataSet(FJanela.get());
    ProdutosDs->FieldDefs().Add(QStringLiteral("CODIGO_PRODUTO"), ftFloat);
    ProdutosDs->FieldDefs().Add(QStringLiteral("DESCRICAO_GRAFICO"), ftString, 60);
    ProdutosDs->FieldDefs().Add(QStringLiteral("QUANTIDADE"), ftFloat);
    ProdutosDs->CreateDataSet();
}

TDetalheHistoricoTeste::~TDetalheHistoricoTeste() = default;

TTabSheet *TDetalheHistoricoTeste::Pagina(const QString &nome)
{
    // Gives null both for an unknown name and for a component that is no sheet: "PageControl1" is
    // found but fails the cast.
    return dynamic_cast<TTabSheet *>(FJanela->FindComponent(nome));
}

void TDetalheHistoricoTeste::DefineCliente(double codigo, const QString &razao, const QString &cgc,
                                           const QString &cgcMatriz)
{
    // Emptied first, so a second call replaces the customer instead of adding a row.
    ClienteDs->EmptyDataSet();
    ClienteDs->Append();
    ClienteDs->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(codigo);
    ClienteDs->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->SetAsString(razao);
    ClienteDs->FieldByName(QStringLiteral("CGC"))->SetAsString(cgc);
    // Without a CGC_MATRIZ the field stays null rather than holding an empty string; ID_ENTIDADE
    // is left null in every case.
    if (!cgcMatriz.isEmpty())
        ClienteDs->FieldByName(QStringLiteral("CGC_MATRIZ"))->SetAsString(cgcMatriz);
    ClienteDs->Post();
}

void TDetalheHistoricoTeste::PreencheEscopo(std::initializer_list<double> codigos)
{
    // Cleared first, so codes of an earlier call do not stay in the list; with no codes given it
    // ends up empty.
    LimpaClausulaIn(1);
    for (double codigo : codigos)
        InsereClausulaIn(1, codigo);
}

TBaseHistoricoTeste::TBaseHistoricoTeste()
{
    Suite = std::make_unique<SuiteOnEngine>();
    Sessao = Suite->Connection();
    Sessao->Context().User = QStringLiteral("ORLEX");
    // The same day that the detail's DataAtual() returns, so session and window agree on the date.
    Sessao->Context().Clock = EncodeDateTime(2026, 12, 18, 10, 0, 0, 0);
    Base.SetDatabaseName(QStringLiteral("Data_Base"));
    Base.SetHandle(Sessao);
}

TBaseHistoricoTeste::~TBaseHistoricoTeste()
{
    // Base lets go of the connection before the session reference is dropped, and the suite that
    // supplied it goes last.
    Base.SetHandle(nullptr);
    Sessao.reset();
    Suite.reset();
}

void TBaseHistoricoTeste::Executa(const QString &sql)
{
    Sessao->Execute(sql, {});
}

QVariant TBaseHistoricoTeste::Valor(const QString &sql)
{
    auto s = Sessao->Prepare(sql);
    // Only the first column of the first row counts; a query without rows gives an invalid
    // QVariant.
    return s->Step() ? s->Value(0) : QVariant();
}

} // namespace orlex::test
