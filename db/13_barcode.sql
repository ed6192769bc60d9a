-- Check digits of barcodes.

-- orvex.gera_digito_barcode(tipo, corpo): the check digit, as text, of a barcode body of the GS1
-- family. The type is the barcode's full length: 8 (EAN-8), 12 (UPC-A), 13 (EAN-13) or 14
-- (GTIN-14); the body is the barcode without its check digit, that is tipo - 1 digits. Weights
-- 3 and 1 alternate from the rightmost digit of the body; the digit completes the sum to a
-- multiple of ten. Any other type, or a body that is not tipo - 1 digits, is refused.
CREATE FUNCTION orvex.gera_digito_barcode(p_tipo numeric, p_barcode varchar)
RETURNS varchar
LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog
AS $$
DECLARE
  v_corpo text := btrim(p_barcode);
  v_soma  integer := 0;
  i       integer;
  n       integer;
BEGIN
  IF p_tipo IS NULL OR p_barcode IS NULL THEN
    RETURN NULL;
  END IF;
  IF p_tipo NOT IN (8, 12, 13, 14) THEN
    RAISE EXCEPTION 'Tipo de código de barras inválido: %. Use 8, 12, 13 ou 14.', p_tipo
      USING ERRCODE = 'invalid_parameter_value';
  END IF;
  n := p_tipo::integer - 1;
  IF v_corpo !~ '^[0-9]+$' OR length(v_corpo) <> n THEN
    RAISE EXCEPTION 'Código de barras inválido: "%". O tipo % exige % dígitos antes do dígito verificador.',
                    p_barcode, p_tipo, n
      USING ERRCODE = 'invalid_parameter_value';
  END IF;
  FOR i IN 1 .. n LOOP
    -- position i counted from the right: odd positions weigh 3
    v_soma := v_soma + (substr(v_corpo, n - i + 1, 1))::integer * CASE WHEN i % 2 = 1 THEN 3 ELSE 1 END;
  END LOOP;
  RETURN ((10 - v_soma % 10) % 10)::text;
END
$$;
