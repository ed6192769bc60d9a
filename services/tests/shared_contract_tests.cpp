// The shared contracts of the transport-management bindings: namesakes of other
// namespaces and elements named like the types beside them.
#include <gtest/gtest.h>

#include <type_traits>

#include "services/soap_bindings.h"
#include "soap/namespaces.h"
#include "soap/registry.h"
#include "soap_gen/enumerations.gen.h"
#include "soap_gen/fleet.gen.h"
#include "soap_gen/freight_tax.gen.h"
#include "soap_gen/people_places.gen.h"
#include "soap_gen/shipper_cte.gen.h"

namespace {

namespace vo = ws::Dominio_ObjetosDeValor;
namespace pessoas = ws::Dominio_ObjetosDeValor_Embarcador_Pessoas;
namespace contabil = ws::Dominio_ObjetosDeValor_Embarcador_ConfiguracaoContabil;
namespace financeiro = ws::Dominio_ObjetosDeValor_Embarcador_Financeiro;
namespace cte = ws::Dominio_ObjetosDeValor_Embarcador_CTe;
namespace frota = ws::Dominio_ObjetosDeValor_Embarcador_Frota;
namespace localidade = ws::Dominio_ObjetosDeValor_Embarcador_Localidade;

std::string DataContract(std::string_view name) { return std::string(soap::kDataContractBase) + std::string(name); }

std::vector<std::string_view> ElementNames(const soap::ClassShape& shape)
{
    std::vector<std::string_view> names;
    for (const soap::ElementInfo& e : shape.elements) names.push_back(e.name);
    return names;
}

bool Has(const soap::ClassShape& shape, std::string_view element) { return shape.Find(element) != nullptr; }

TEST(SharedContracts, SameNamedTypesOfTwoNamespacesAreDifferentClasses)
{
    static_assert(!std::is_same_v<vo::Empresa4, pessoas::Empresa3>);
    static_assert(!std::is_base_of_v<vo::Empresa4, pessoas::Empresa3> && !std::is_base_of_v<pessoas::Empresa3, vo::Empresa4>);
    EXPECT_EQ(vo::Empresa4::shape.xmlName, pessoas::Empresa3::shape.xmlName);
    EXPECT_NE(vo::Empresa4::shape.ns, pessoas::Empresa3::shape.ns);
    EXPECT_TRUE(Has(vo::Empresa4::shape, "Inscricao_ST"));  // flat, the certificate as strings
    EXPECT_FALSE(Has(vo::Empresa4::shape, "InscricaoST"));
    EXPECT_TRUE(Has(pessoas::Empresa3::shape, "InscricaoST"));  // nests certificate, bank account, address
    EXPECT_EQ(pessoas::Empresa3::shape.Find("Certificado")->type.Class(), &pessoas::Certificado2::shape);

    // the accounting-configuration and the financial result centre
    EXPECT_EQ(ElementNames(contabil::CentroResultado4::shape), (std::vector<std::string_view>{"CodigoIntegracao", "Valor"}));
    EXPECT_TRUE(Has(financeiro::CentroResultado3::shape, "Descricao"));
    EXPECT_FALSE(Has(financeiro::CentroResultado3::shape, "Valor"));

    // a reply holding both companies is read into objects of the two classes
    soap::RegisterAllBindings();
    const auto& rem = soap::RemClassRegistry();
    const soap::ClassInfo* flat = rem.URIToClass(DataContract("Dominio.ObjetosDeValor"), "Empresa");
    const soap::ClassInfo* nested = rem.URIToClass(DataContract("Dominio.ObjetosDeValor.Embarcador.Pessoas"), "Empresa");
    ASSERT_TRUE(flat && nested);
    EXPECT_EQ(flat->name, "Empresa4");
    EXPECT_EQ(nested->name, "Empresa3");
    soap::ObjectPtr a = flat->shape->create(), b = nested->shape->create();
    EXPECT_NE(dynamic_cast<vo::Empresa4*>(a.get()), nullptr);
    EXPECT_NE(dynamic_cast<pessoas::Empresa3*>(b.get()), nullptr);
    EXPECT_EQ(dynamic_cast<vo::Empresa4*>(b.get()), nullptr);
    EXPECT_EQ(rem.ClassToURI(*b), (soap::QName{DataContract("Dominio.ObjetosDeValor.Embarcador.Pessoas"), "Empresa"}));

    // the CT-e's unit-of-measure contract beside the enumeration of that XML name
    const soap::TypeInfo* unit = rem.URIToInfo(DataContract("Dominio.ObjetosDeValor.Embarcador.CTe"), "UnidadeMedida");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->kind, soap::TypeKind::Contract);
    EXPECT_EQ(unit->name, "UnidadeMedida3");
    EXPECT_EQ(rem.URIToInfo(DataContract("Dominio.Enumeradores"), "UnidadeMedida")->kind, soap::TypeKind::Enum);
}

TEST(SharedContracts, ElementsNamedLikeTypesOfTheirNamespaceCompileAndWork)
{
    // QuantidadeCarga holds the enumeration UnidadeMedida as Unidade and the contract
    // UnidadeMedida, whose element class of that name lives beside it, as UnidadeMedida.
    cte::QuantidadeCarga2 quantity;
    quantity.SetUnidade(ws::Dominio_Enumeradores::UnidadeMedida2::KG);
    auto unit = std::make_unique<cte::UnidadeMedida>();  // the element class is a contract too
    unit->SetDescricao("Quilograma");
    quantity.SetUnidadeMedida(std::move(unit));
    EXPECT_EQ(quantity.UnidadeMedida()->Descricao(), "Quilograma");
    EXPECT_EQ(quantity.Unidade(), ws::Dominio_Enumeradores::UnidadeMedida2::KG);
    EXPECT_TRUE(quantity.UnidadeMedida_Specified() && quantity.Unidade_Specified());

    // Equipamento carries Marca and Modelo as text, Veiculo its Modelo with a Marca contract.
    frota::Equipamento2 equipment;
    equipment.SetMarca("Randon");
    equipment.SetModelo("SR");
    EXPECT_EQ(equipment.Marca(), "Randon");
    frota::Veiculo4 vehicle;
    vehicle.SetModelo(std::make_unique<frota::Modelo2>());
    vehicle.Modelo()->SetMarca(std::make_unique<frota::Marca>());
    vehicle.Modelo()->Marca()->SetDescricao("Volvo");
    EXPECT_EQ(vehicle.Modelo()->Marca()->Descricao(), "Volvo");
    EXPECT_EQ(frota::Modelo2::shape.Find("Marca")->type.Class(), &frota::Marca2::shape);
    EXPECT_EQ(frota::Equipamento2::shape.Find("Marca")->type.kind, soap::XSKind::String);

    // Pessoa.DadosBancarios and DadosBancarios.PortadorConta: the account holder is a person.
    pessoas::Pessoa2 person;
    person.SetDadosBancarios(std::make_unique<pessoas::DadosBancarios2>());
    person.DadosBancarios()->SetBanco(std::make_unique<pessoas::Banco2>());
    person.DadosBancarios()->SetPortadorConta(std::make_unique<pessoas::Pessoa2>());
    person.DadosBancarios()->PortadorConta()->SetEndereco(std::make_unique<localidade::Endereco2>());
    person.DadosBancarios()->PortadorConta()->Endereco()->SetCidade(std::make_unique<vo::Localidade2>());
    EXPECT_TRUE(person.DadosBancarios()->PortadorConta()->Endereco()->Cidade_Specified());
    EXPECT_FALSE(person.DadosBancarios()->PortadorConta()->DadosBancarios_Specified());
}

}  // namespace
