-- Incoming invoices and everything their printed layouts read: the invoice and its items, its
-- category and nature of operation, its tax rows and payable titles, the partners (entity,
-- client, supplier, rural property), carriers, fiscal classification, materials and their stock
-- movements, the company's printing parameters and its invoice number sequence; and the tax
-- routines of orvex_mat that the layouts call inside their queries.
--
-- Tables that other areas share (materials, products, entities, clients, company parameters...)
-- are created here only when no earlier file has created them, and get the columns the layouts
-- need added when missing.

-- ---------------------------------------------------------------- shared master data

CREATE TABLE IF NOT EXISTS orvex_fis.classificacao_fiscal (
  id_classificacao_fiscal numeric NOT NULL,
  CONSTRAINT classificacao_fiscal_pk PRIMARY KEY (id_classificacao_fiscal)
);
ALTER TABLE orvex_fis.classificacao_fiscal
  ADD COLUMN IF NOT EXISTS codigo_ncm           varchar(10),
  ADD COLUMN IF NOT EXISTS codigo_classificacao varchar(10),
  ADD COLUMN IF NOT EXISTS descricao            varchar(100);

CREATE TABLE IF NOT EXISTS orvex_mat.material (
  codigo_material numeric NOT NULL,
  CONSTRAINT material_pk PRIMARY KEY (codigo_material)
);
ALTER TABLE orvex_mat.material
  ADD COLUMN IF NOT EXISTS nome                    varchar(100),
  ADD COLUMN IF NOT EXISTS tipo_material           varchar(1),   -- P product, M material, S service
  ADD COLUMN IF NOT EXISTS id_classificacao_fiscal numeric;

CREATE TABLE IF NOT EXISTS orvex_ven.produto (
  codigo_produto numeric NOT NULL,
  CONSTRAINT produto_pk PRIMARY KEY (codigo_produto)
);
ALTER TABLE orvex_ven.produto
  ADD COLUMN IF NOT EXISTS codigo_material         numeric,
  ADD COLUMN IF NOT EXISTS id_classificacao_fiscal numeric;

-- Stock movements; an invoice's item lines refer to theirs by sequencial_material.
CREATE TABLE IF NOT EXISTS orvex_mat.conta_corrente_estoque (
  sequencial_material numeric NOT NULL,
  CONSTRAINT conta_corrente_estoque_pk PRIMARY KEY (sequencial_material)
);
ALTER TABLE orvex_mat.conta_corrente_estoque
  ADD COLUMN IF NOT EXISTS codigo_material numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa  numeric,
  ADD COLUMN IF NOT EXISTS data_movimento  timestamp(0),
  ADD COLUMN IF NOT EXISTS quantidade      numeric,
  ADD COLUMN IF NOT EXISTS documento       numeric;

CREATE TABLE IF NOT EXISTS orvex_fin.cidade (
  id_cidade numeric NOT NULL,
  CONSTRAINT cidade_pk PRIMARY KEY (id_cidade)
);
ALTER TABLE orvex_fin.cidade
  ADD COLUMN IF NOT EXISTS descricao varchar(60),
  ADD COLUMN IF NOT EXISTS uf        varchar(2);

CREATE TABLE IF NOT EXISTS orvex_fin.cep (
  cep varchar(9) NOT NULL,
  CONSTRAINT cep_pk PRIMARY KEY (cep)
);
ALTER TABLE orvex_fin.cep
  ADD COLUMN IF NOT EXISTS codigo_cidade numeric,
  ADD COLUMN IF NOT EXISTS logradouro    varchar(100);

CREATE TABLE IF NOT EXISTS orvex_mat.estado (
  uf varchar(2) NOT NULL,
  CONSTRAINT estado_pk PRIMARY KEY (uf)
);
ALTER TABLE orvex_mat.estado
  ADD COLUMN IF NOT EXISTS nome          varchar(40),
  ADD COLUMN IF NOT EXISTS aliquota_icms numeric(5,2);

-- Persons and firms the system deals with; clients and suppliers point at their entity.
CREATE TABLE IF NOT EXISTS orvex_ven.entidade (
  id_entidade numeric NOT NULL,
  CONSTRAINT entidade_pk PRIMARY KEY (id_entidade)
);
ALTER TABLE orvex_ven.entidade
  ADD COLUMN IF NOT EXISTS codigo_entidade numeric,
  ADD COLUMN IF NOT EXISTS nome            varchar(100),
  ADD COLUMN IF NOT EXISTS tipo_entidade   varchar(1),    -- F person, J firm
  ADD COLUMN IF NOT EXISTS cpf_cnpj        varchar(20),   -- as typed, with or without . - /
  ADD COLUMN IF NOT EXISTS rg_inscricao    varchar(20),
  ADD COLUMN IF NOT EXISTS endereco        varchar(100),
  ADD COLUMN IF NOT EXISTS numero          varchar(10),
  ADD COLUMN IF NOT EXISTS bairro          varchar(60),
  ADD COLUMN IF NOT EXISTS cidade          varchar(60),
  ADD COLUMN IF NOT EXISTS cep             varchar(9),
  ADD COLUMN IF NOT EXISTS fone            varchar(20),
  ADD COLUMN IF NOT EXISTS uf              varchar(2),
  ADD COLUMN IF NOT EXISTS regime_especial varchar(1);

CREATE TABLE IF NOT EXISTS orvex_fin.cliente (
  codigo_cliente numeric NOT NULL,
  CONSTRAINT cliente_pk PRIMARY KEY (codigo_cliente)
);
ALTER TABLE orvex_fin.cliente
  ADD COLUMN IF NOT EXISTS id_entidade        numeric,
  ADD COLUMN IF NOT EXISTS razao_social       varchar(100),
  ADD COLUMN IF NOT EXISTS nome_fantazia      varchar(60),
  ADD COLUMN IF NOT EXISTS endereco           varchar(100),
  ADD COLUMN IF NOT EXISTS numero             varchar(10),
  ADD COLUMN IF NOT EXISTS bairro             varchar(60),
  ADD COLUMN IF NOT EXISTS inscricao_estadual varchar(20),
  ADD COLUMN IF NOT EXISTS cidade             varchar(60),
  ADD COLUMN IF NOT EXISTS cep                varchar(9),
  ADD COLUMN IF NOT EXISTS uf                 varchar(2),   -- EX: abroad
  ADD COLUMN IF NOT EXISTS cgc                varchar(20),
  ADD COLUMN IF NOT EXISTS fone               varchar(20),
  ADD COLUMN IF NOT EXISTS fax                varchar(20),
  ADD COLUMN IF NOT EXISTS tipo_pessoa        varchar(1);

CREATE TABLE IF NOT EXISTS orvex_mat.fornecedor (
  codigo_fornecedor numeric NOT NULL,
  CONSTRAINT fornecedor_pk PRIMARY KEY (codigo_fornecedor)
);
ALTER TABLE orvex_mat.fornecedor
  ADD COLUMN IF NOT EXISTS id_entidade numeric;

CREATE TABLE IF NOT EXISTS orvex_ven.transportadora (
  sequencial_transportadora numeric NOT NULL,
  CONSTRAINT transportadora_pk PRIMARY KEY (sequencial_transportadora)
);
ALTER TABLE orvex_ven.transportadora
  ADD COLUMN IF NOT EXISTS razao_social       varchar(100),  -- 'PROPRIO': the firm's own vehicles
  ADD COLUMN IF NOT EXISTS cgc                varchar(20),
  ADD COLUMN IF NOT EXISTS inscricao_estadual varchar(20),
  ADD COLUMN IF NOT EXISTS endereco           varchar(100),
  ADD COLUMN IF NOT EXISTS numero             varchar(10),
  ADD COLUMN IF NOT EXISTS bairro             varchar(60),
  ADD COLUMN IF NOT EXISTS cidade             varchar(60),
  ADD COLUMN IF NOT EXISTS uf                 varchar(2),
  ADD COLUMN IF NOT EXISTS placa_veiculo      varchar(10);

-- Rural properties of the livestock area (the partner's property on an invoice).
CREATE TABLE IF NOT EXISTS orvex_pec.propriedade_rural (
  id_propriedade_rural numeric NOT NULL,
  CONSTRAINT propriedade_rural_pk PRIMARY KEY (id_propriedade_rural)
);
ALTER TABLE orvex_pec.propriedade_rural
  ADD COLUMN IF NOT EXISTS id_entidade        numeric,
  ADD COLUMN IF NOT EXISTS descricao          varchar(100),  -- the property's address
  ADD COLUMN IF NOT EXISTS inscricao_produtor varchar(20),
  ADD COLUMN IF NOT EXISTS bairro             varchar(60),
  ADD COLUMN IF NOT EXISTS cep                varchar(9);

-- Rural properties of the cooperative area (chosen in the invoice window).
CREATE TABLE IF NOT EXISTS orvex_coop.propriedade_rural (
  id_propriedade_rural numeric NOT NULL,
  CONSTRAINT propriedade_rural_pk PRIMARY KEY (id_propriedade_rural)
);
ALTER TABLE orvex_coop.propriedade_rural
  ADD COLUMN IF NOT EXISTS nome               varchar(100),
  ADD COLUMN IF NOT EXISTS endereco           varchar(100),
  ADD COLUMN IF NOT EXISTS bairro             varchar(60),
  ADD COLUMN IF NOT EXISTS inscricao_estadual varchar(20),
  ADD COLUMN IF NOT EXISTS inscricao_produtor varchar(20),
  ADD COLUMN IF NOT EXISTS cnpj               varchar(20),
  ADD COLUMN IF NOT EXISTS cidade             varchar(60),
  ADD COLUMN IF NOT EXISTS cep                varchar(9),
  ADD COLUMN IF NOT EXISTS uf                 varchar(2);

-- The company's sales and invoicing parameters.
CREATE TABLE IF NOT EXISTS orvex_ven.parametros (
  codigo_empresa numeric NOT NULL,
  CONSTRAINT parametros_pk PRIMARY KEY (codigo_empresa)
);
ALTER TABLE orvex_ven.parametros
  ADD COLUMN IF NOT EXISTS imprime_tipo_nota       numeric(1),   -- 2 or 3: the form shows the invoice-type mark
  ADD COLUMN IF NOT EXISTS controla_numeracao_nota numeric(1),   -- 1: invoices numbered within especie/serie
  ADD COLUMN IF NOT EXISTS especie                 varchar(5),
  ADD COLUMN IF NOT EXISTS serie                   varchar(5);

-- ---------------------------------------------------------------- incoming invoices

CREATE SEQUENCE IF NOT EXISTS orvex_mat.sq_nota_entrada;
CREATE SEQUENCE IF NOT EXISTS orvex_mat.sq_item_entrada;
CREATE SEQUENCE IF NOT EXISTS orvex_mat.sq_tributacao_entrada;
CREATE SEQUENCE IF NOT EXISTS orvex_fin.sq_titulo_pagar;

CREATE TABLE orvex_mat.categoria_nota_entrada (
  sequencial_categoria_entrada numeric      NOT NULL,
  descricao                    varchar(100) NOT NULL,
  frete                        varchar(1)   NOT NULL DEFAULT 'N',  -- S: a freight invoice
  CONSTRAINT categoria_nota_entrada_pk PRIMARY KEY (sequencial_categoria_entrada)
);

-- Natures of operation, with their fiscal code (CFOP) and, for the natures that have one,
-- the nature used when goods come back (a return).
CREATE TABLE orvex_mat.natureza_operacao (
  codigo_natureza_operacao  numeric     NOT NULL,
  nome                      varchar(60) NOT NULL,
  cfop                      varchar(5)  NOT NULL,
  codigo_natureza_devolucao numeric,
  CONSTRAINT natureza_operacao_pk PRIMARY KEY (codigo_natureza_operacao),
  CONSTRAINT natureza_operacao_devolucao_fk FOREIGN KEY (codigo_natureza_devolucao)
    REFERENCES orvex_mat.natureza_operacao (codigo_natureza_operacao)
);

CREATE TABLE orvex_mat.nota_entrada (
  sequencial_nota_entrada      numeric      NOT NULL,
  nota_entrada                 numeric,                -- the invoice number; may be empty
  codigo_empresa               numeric      NOT NULL,
  codigo_fornecedor            numeric,
  codigo_cliente               numeric,
  sequencial_categoria_entrada numeric,
  codigo_natureza_operacao     numeric,
  especie                      varchar(5),
  serie                        varchar(5),
  origem                       varchar(1)   NOT NULL DEFAULT 'N',  -- D: a return
  situacao                     varchar(1),
  sequencial_lancamento        numeric,
  data_emissao                 timestamp(0),
  data_entrada                 timestamp(0),
  total_produtos               numeric(15,2) NOT NULL DEFAULT 0,
  valor_total                  numeric(15,2) NOT NULL DEFAULT 0,
  frete                        numeric(15,2) NOT NULL DEFAULT 0,
  descontos                    numeric(15,2) NOT NULL DEFAULT 0,
  despesas_acessorias          numeric(15,2) NOT NULL DEFAULT 0,
  observacoes                  varchar(4000),
  uso_interno                  varchar(1),              -- I: printed
  id_propriedade_rural         numeric,
  sequencial_transportadora    numeric,
  placa_veiculo                varchar(10),
  especie_volumes              varchar(30),
  peso_bruto                   numeric(15,3),
  peso_liquido                 numeric(15,3),
  CONSTRAINT nota_entrada_pk PRIMARY KEY (sequencial_nota_entrada),
  CONSTRAINT nota_entrada_empresa_fk FOREIGN KEY (codigo_empresa) REFERENCES orvex_fis.empresa (codigo_empresa),
  CONSTRAINT nota_entrada_categoria_fk FOREIGN KEY (sequencial_categoria_entrada)
    REFERENCES orvex_mat.categoria_nota_entrada (sequencial_categoria_entrada),
  CONSTRAINT nota_entrada_natureza_fk FOREIGN KEY (codigo_natureza_operacao)
    REFERENCES orvex_mat.natureza_operacao (codigo_natureza_operacao)
);
CREATE INDEX nota_entrada_empresa_ix ON orvex_mat.nota_entrada (codigo_empresa, especie, serie);

CREATE TABLE orvex_mat.item_entrada (
  sequencial_item_entrada    numeric       NOT NULL,
  sequencial_nota_entrada    numeric       NOT NULL,
  codigo_material            numeric       NOT NULL,
  codigo_natureza_operacao   numeric,
  sequencial_material        numeric,                -- the item's stock movement
  quantidade_und             numeric(15,3),
  unidade_entrada            varchar(6),
  valor_unitario             numeric(15,4),          -- the price as entered
  valor_unitario_item        numeric(15,4),          -- the price of the item line
  valor_total                numeric(15,2),
  detalhes                   varchar(200),           -- the item's own description, else the material's name
  codigo_situacao_tributaria varchar(3),
  icms                       numeric(5,2),           -- ICMS rate
  ipi                        numeric(5,2),           -- IPI rate
  valor_ipi                  numeric(15,2),
  CONSTRAINT item_entrada_pk PRIMARY KEY (sequencial_item_entrada),
  CONSTRAINT item_entrada_nota_fk FOREIGN KEY (sequencial_nota_entrada)
    REFERENCES orvex_mat.nota_entrada (sequencial_nota_entrada) ON DELETE CASCADE,
  CONSTRAINT item_entrada_natureza_fk FOREIGN KEY (codigo_natureza_operacao)
    REFERENCES orvex_mat.natureza_operacao (codigo_natureza_operacao)
);
CREATE INDEX item_entrada_nota_ix ON orvex_mat.item_entrada (sequencial_nota_entrada);

-- The invoice's tax rows by tax type (11: ISS).
CREATE TABLE orvex_mat.tributacao_entrada (
  sequencial_tributacao_entrada numeric NOT NULL,
  sequencial_nota_entrada       numeric NOT NULL,
  codigo_tipo_imposto           numeric NOT NULL,
  base_calculo                  numeric(15,2),
  aliquota                      numeric(5,2),
  imposto_creditado             numeric(15,2),
  CONSTRAINT tributacao_entrada_pk PRIMARY KEY (sequencial_tributacao_entrada),
  CONSTRAINT tributacao_entrada_nota_fk FOREIGN KEY (sequencial_nota_entrada)
    REFERENCES orvex_mat.nota_entrada (sequencial_nota_entrada) ON DELETE CASCADE
);

-- The last number of each company's own invoice sequence (outgoing invoices; the self-numbering
-- layouts number incoming invoices from it). A company may have a row per series.
CREATE TABLE orvex_mat.nota_saida_sequencia (
  codigo_empresa numeric    NOT NULL,
  serie          varchar(5) NOT NULL DEFAULT '1',
  sequencia_nota numeric    NOT NULL DEFAULT 0,
  CONSTRAINT nota_saida_sequencia_pk PRIMARY KEY (codigo_empresa, serie)
);

-- The numbering (orvex_mat.numera_nota_entrada below) raises a series' last number, and no more:
-- the number never goes back (an invoice would be numbered twice) and a row stays the series it
-- is. A superuser or an administrator (orvex_admin) may set it as the site needs.
CREATE FUNCTION orvex_mat.nota_saida_sequencia_so_avanca()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF (NEW.codigo_empresa IS DISTINCT FROM OLD.codigo_empresa OR NEW.serie IS DISTINCT FROM OLD.serie
      OR NEW.sequencia_nota < OLD.sequencia_nota)
     AND NOT pg_catalog.pg_has_role(session_user, 'orvex_admin', 'MEMBER') THEN
    RAISE EXCEPTION 'A numeração das notas só avança: a série % da empresa %, no número %, não pode voltar nem mudar.',
                    OLD.serie, OLD.codigo_empresa, OLD.sequencia_nota
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER nota_saida_sequencia_so_avanca
  BEFORE UPDATE ON orvex_mat.nota_saida_sequencia
  FOR EACH ROW EXECUTE FUNCTION orvex_mat.nota_saida_sequencia_so_avanca();

-- The invoice's number and printed mark are written by these routines only (no login holds
-- UPDATE on them, on the stock movements' document or on the sequence table), for a login that
-- may print: one whose screen rights let it change the host's incoming invoices (the window
-- F_NOTAENTRADA, else its '*' row of orvex.permissao_tela). The numbering takes the sequence
-- table's lock (trava_numeracao_nota), holds the invoice's row and its stock movements without
-- waiting (trava_nota_entrada, trava_movimentos_nota_entrada), and then numbers the invoice
-- (numera_nota_entrada): the company's next number, under the lock, with the six-digit rule, on
-- the sequence, the invoice (with its mark 'I' and, when given, its rural property) and its
-- stock movements. An invoice already marked keeps its number and nothing is written. They run
-- as their owner; the locks and writes are the caller's transaction's.
CREATE FUNCTION orvex_mat.pode_numerar_nota()
RETURNS boolean
LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT pg_catalog.pg_has_role(session_user, 'orvex_admin', 'MEMBER')
      OR COALESCE((SELECT p.no_update
                     FROM orvex.permissao_tela p
                    WHERE pg_catalog.upper(p.usuario) = pg_catalog.upper(session_user::pg_catalog.text)
                      AND pg_catalog.upper(p.tela) IN ('F_NOTAENTRADA', '*')
                    ORDER BY (p.tela = '*')
                    LIMIT 1), 0) <> 1
$$;

CREATE FUNCTION orvex_mat.exige_numerar_nota()
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF NOT orvex_mat.pode_numerar_nota() THEN
    RAISE EXCEPTION 'Usuário (%) sem permissão para numerar e marcar como impressas as notas fiscais de entrada.', session_user
      USING ERRCODE = 'insufficient_privilege';
  END IF;
END
$$;

CREATE FUNCTION orvex_mat.trava_numeracao_nota()
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  PERFORM orvex_mat.exige_numerar_nota();
  LOCK TABLE orvex_mat.nota_saida_sequencia IN EXCLUSIVE MODE;
END
$$;

-- One row when the invoice is there (and now held), none when it is not.
CREATE FUNCTION orvex_mat.trava_nota_entrada(p_sequencial_nota_entrada numeric)
RETURNS SETOF integer
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  PERFORM orvex_mat.exige_numerar_nota();
  RETURN QUERY SELECT 1 FROM orvex_mat.nota_entrada n
                WHERE n.sequencial_nota_entrada = p_sequencial_nota_entrada
                  FOR UPDATE NOWAIT;
END
$$;

CREATE FUNCTION orvex_mat.trava_movimentos_nota_entrada(p_sequencial_nota_entrada numeric)
RETURNS SETOF integer
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  PERFORM orvex_mat.exige_numerar_nota();
  RETURN QUERY SELECT 1 FROM orvex_mat.conta_corrente_estoque c
                WHERE c.sequencial_material IN (SELECT i.sequencial_material FROM orvex_mat.item_entrada i
                                                 WHERE i.sequencial_nota_entrada = p_sequencial_nota_entrada)
                  FOR UPDATE NOWAIT;
END
$$;

-- The invoice's number: the one it carries when marked, else the one given now; null when the
-- invoice is not there.
CREATE FUNCTION orvex_mat.numera_nota_entrada(p_sequencial_nota_entrada numeric,
                                              p_id_propriedade_rural numeric DEFAULT NULL)
RETURNS numeric
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_empresa pg_catalog.numeric;
  v_marca   pg_catalog.text;
  v_gravado pg_catalog.numeric;
  v_numero  pg_catalog.numeric;
  v_texto   pg_catalog.text;
BEGIN
  PERFORM orvex_mat.exige_numerar_nota();
  LOCK TABLE orvex_mat.nota_saida_sequencia IN EXCLUSIVE MODE;
  SELECT n.codigo_empresa, n.uso_interno, n.nota_entrada INTO v_empresa, v_marca, v_gravado
    FROM orvex_mat.nota_entrada n
   WHERE n.sequencial_nota_entrada = p_sequencial_nota_entrada
     FOR UPDATE;
  IF NOT FOUND THEN
    RETURN NULL;  -- no such invoice: nothing numbered
  END IF;
  IF v_marca IS NOT NULL THEN
    RETURN COALESCE(v_gravado, 0);
  END IF;
  SELECT pg_catalog.max(s.sequencia_nota) + 1 INTO v_numero
    FROM orvex_mat.nota_saida_sequencia s
   WHERE s.codigo_empresa = v_empresa;
  IF v_numero IS NULL THEN
    RAISE EXCEPTION 'A empresa % não tem sequência de numeração de notas fiscais cadastrada. A nota não foi numerada nem marcada como impressa.',
                    v_empresa
      USING ERRCODE = 'no_data_found';
  END IF;
  -- the printed forms show the last six digits: a number never prints as "000000"
  v_texto := pg_catalog.trim_scale(v_numero)::pg_catalog.text;
  IF pg_catalog.length(v_texto) > 6 AND pg_catalog.right(v_texto, 6)::pg_catalog.numeric = 0 THEN
    v_numero := v_numero + 1;
  END IF;
  UPDATE orvex_mat.nota_saida_sequencia s SET sequencia_nota = v_numero WHERE s.codigo_empresa = v_empresa;
  UPDATE orvex_mat.nota_entrada n
     SET uso_interno = 'I',
         nota_entrada = v_numero,
         id_propriedade_rural = COALESCE(p_id_propriedade_rural, n.id_propriedade_rural)
   WHERE n.sequencial_nota_entrada = p_sequencial_nota_entrada;
  UPDATE orvex_mat.conta_corrente_estoque c
     SET documento = v_numero
   WHERE c.sequencial_material IN (SELECT i.sequencial_material FROM orvex_mat.item_entrada i
                                    WHERE i.sequencial_nota_entrada = p_sequencial_nota_entrada);
  RETURN v_numero;
END
$$;

-- The printed mark alone, after a layout's job (the layouts that take no number): a row for
-- the invoice marked, none when it is not there.
CREATE FUNCTION orvex_mat.marca_nota_impressa(p_sequencial_nota_entrada numeric)
RETURNS SETOF integer
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  PERFORM orvex_mat.exige_numerar_nota();
  RETURN QUERY UPDATE orvex_mat.nota_entrada n SET uso_interno = 'I'
                WHERE n.sequencial_nota_entrada = p_sequencial_nota_entrada
                RETURNING 1;
END
$$;

GRANT USAGE ON SCHEMA orvex, orvex_mat TO orvex_rotinas;
GRANT EXECUTE ON FUNCTION orvex_mat.pode_numerar_nota(), orvex_mat.exige_numerar_nota() TO orvex_rotinas;
GRANT SELECT ON orvex.permissao_tela TO orvex_rotinas;
GRANT SELECT (sequencial_nota_entrada, codigo_empresa, uso_interno, nota_entrada, id_propriedade_rural),
      UPDATE (uso_interno, nota_entrada, id_propriedade_rural) ON orvex_mat.nota_entrada TO orvex_rotinas;
-- (LOCK TABLE takes the table's own UPDATE right; the table's trigger lets the number only rise.)
GRANT SELECT, UPDATE ON orvex_mat.nota_saida_sequencia TO orvex_rotinas;
GRANT SELECT (sequencial_nota_entrada, sequencial_material) ON orvex_mat.item_entrada TO orvex_rotinas;
GRANT SELECT (sequencial_material), UPDATE (documento) ON orvex_mat.conta_corrente_estoque TO orvex_rotinas;
DO $$
DECLARE
  f pg_catalog.text;
BEGIN
  FOREACH f IN ARRAY ARRAY['orvex_mat.trava_numeracao_nota()', 'orvex_mat.trava_nota_entrada(numeric)',
                           'orvex_mat.trava_movimentos_nota_entrada(numeric)',
                           'orvex_mat.numera_nota_entrada(numeric, numeric)',
                           'orvex_mat.marca_nota_impressa(numeric)'] LOOP
    EXECUTE pg_catalog.format('ALTER FUNCTION %s OWNER TO orvex_rotinas', f);
    EXECUTE pg_catalog.format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f);
    EXECUTE pg_catalog.format('GRANT EXECUTE ON FUNCTION %s TO orvex_user', f);
  END LOOP;
END
$$;

-- ---------------------------------------------------------------- payable titles

CREATE TABLE IF NOT EXISTS orvex_fin.especie_titulo (
  sequencial_especie_titulo numeric NOT NULL,
  CONSTRAINT especie_titulo_pk PRIMARY KEY (sequencial_especie_titulo)
);
ALTER TABLE orvex_fin.especie_titulo
  ADD COLUMN IF NOT EXISTS codigo_especie varchar(5),  -- TIT: a trade title
  ADD COLUMN IF NOT EXISTS descricao      varchar(60);

CREATE TABLE IF NOT EXISTS orvex_fin.titulo_pagar (
  sequencial_titulo_pagar numeric NOT NULL,
  CONSTRAINT titulo_pagar_pk PRIMARY KEY (sequencial_titulo_pagar)
);
ALTER TABLE orvex_fin.titulo_pagar
  ADD COLUMN IF NOT EXISTS sequencial_nota_entrada   numeric,
  ADD COLUMN IF NOT EXISTS sequencial_especie_titulo numeric,
  ADD COLUMN IF NOT EXISTS numero_titulo             varchar(30),
  ADD COLUMN IF NOT EXISTS data_vencimento           timestamp(0),
  ADD COLUMN IF NOT EXISTS valor                     numeric(15,2);
CREATE INDEX IF NOT EXISTS titulo_pagar_nota_ix ON orvex_fin.titulo_pagar (sequencial_nota_entrada);

-- ---------------------------------------------------------------- tax routines

-- The nature of operation that the invoice is printed with: the invoice's own, else that of its
-- first item line; for a return (origin D), that nature's return counterpart when it has one.
CREATE FUNCTION orvex_mat.natureza_devolucao(p_sequencial_nota_entrada numeric)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT CASE WHEN ne.origem = 'D' THEN COALESCE(n.codigo_natureza_devolucao, n.codigo_natureza_operacao)
              ELSE n.codigo_natureza_operacao END
    FROM orvex_mat.nota_entrada ne
    JOIN orvex_mat.natureza_operacao n
      ON n.codigo_natureza_operacao = COALESCE(
           ne.codigo_natureza_operacao,
           (SELECT i.codigo_natureza_operacao
              FROM orvex_mat.item_entrada i
             WHERE i.sequencial_nota_entrada = ne.sequencial_nota_entrada
               AND i.codigo_natureza_operacao IS NOT NULL
             ORDER BY i.sequencial_item_entrada
             LIMIT 1))
   WHERE ne.sequencial_nota_entrada = p_sequencial_nota_entrada
$$;

-- The fiscal codes (CFOP) of the invoice's natures of operation, as printed in the header:
-- those of its item lines, distinct and in order, joined with '/' ("1.101/1.102"); the
-- invoice's own nature when no item names one. Returns are printed with the return natures.
CREATE FUNCTION orvex_mat.f_natureza_operacao(p_sequencial_nota_entrada numeric)
RETURNS varchar
LANGUAGE sql STABLE
AS $$
  SELECT COALESCE(
           (SELECT pg_catalog.string_agg(DISTINCT COALESCE(d.cfop, n.cfop), '/')
              FROM orvex_mat.item_entrada i
              JOIN orvex_mat.nota_entrada ne ON ne.sequencial_nota_entrada = i.sequencial_nota_entrada
              JOIN orvex_mat.natureza_operacao n ON n.codigo_natureza_operacao = i.codigo_natureza_operacao
              LEFT JOIN orvex_mat.natureza_operacao d
                ON ne.origem = 'D' AND d.codigo_natureza_operacao = n.codigo_natureza_devolucao
             WHERE i.sequencial_nota_entrada = p_sequencial_nota_entrada),
           (SELECT n.cfop
              FROM orvex_mat.natureza_operacao n
             WHERE n.codigo_natureza_operacao = orvex_mat.natureza_devolucao(p_sequencial_nota_entrada)))::varchar
$$;

-- ICMS base: the totals of the item lines that bear ICMS.
CREATE FUNCTION orvex_mat.f_base_icms(p_sequencial_nota_entrada numeric)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT COALESCE(SUM(i.valor_total), 0)
    FROM orvex_mat.item_entrada i
   WHERE i.sequencial_nota_entrada = p_sequencial_nota_entrada
     AND i.icms > 0
$$;

-- ICMS amount: each item line's total at its rate, rounded to centavos.
CREATE FUNCTION orvex_mat.f_valor_icms(p_sequencial_nota_entrada numeric)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT pg_catalog.round(COALESCE(SUM(i.valor_total * i.icms / 100), 0), 2)
    FROM orvex_mat.item_entrada i
   WHERE i.sequencial_nota_entrada = p_sequencial_nota_entrada
     AND i.icms > 0
$$;

-- IPI amount: the item lines' IPI amounts, or their totals at their IPI rate where no amount
-- is stored.
CREATE FUNCTION orvex_mat.f_valor_ipi(p_sequencial_nota_entrada numeric)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT pg_catalog.round(COALESCE(SUM(COALESCE(i.valor_ipi, i.valor_total * i.ipi / 100)), 0), 2)
    FROM orvex_mat.item_entrada i
   WHERE i.sequencial_nota_entrada = p_sequencial_nota_entrada
$$;

-- The invoice's ICMS rate: the highest rate of its item lines, 0 without any.
CREATE FUNCTION orvex_mat.f_aliquota_icms(p_sequencial_nota_entrada numeric)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT COALESCE(MAX(i.icms), 0)
    FROM orvex_mat.item_entrada i
   WHERE i.sequencial_nota_entrada = p_sequencial_nota_entrada
$$;
