# As formas da alma de um segmento ([[segmento]] forma) em corte transversal, com
# as chaves de cada uma. Laranja: contorno da alma que queima; laranja fino: a
# frente depois de queimar um pouco; cinza: o tubo, em que o segmento fica colado.
# Gera forma_finocyl.png ... forma_contorno.png neste diretório:
#
#   cd docs/graos && gnuplot formas.gnu
#
# Os contornos vêm da geometria do próprio tervol, em formas_dados.gnu
# (build/port_outlines > docs/graos/formas_dados.gnu), com as medidas de cada
# forma num segmento de raio externo 1 (sem escala real).

load 'formas_dados.gnu'

set encoding utf8
set term png nocrop enhanced size 1000, 540 font ',12'
set title font ',15'
unset border
unset tics
unset key
set size ratio -1
set xrange [-1.55:3.95]
set yrange [-1.5:1.15]
set lmargin 0
set rmargin 0
set tmargin 2.5
set bmargin 0

PROP = "'#e8d5a0'"
BURN = "'#e0651b'"
FRONT = "'#ee9a5a'"
INHIB = "'#5a5a5a'"
SUPPORT = "'#9a9a9a'"

burn(x1, y1, x2, y2) = sprintf("set arrow from %g,%g to %g,%g nohead lw 6 lc rgb %s front", x1, y1, x2, y2, BURN)
front(x1, y1, x2, y2) = sprintf("set arrow from %g,%g to %g,%g nohead lw 2 lc rgb %s front", x1, y1, x2, y2, FRONT)
inhib(x1, y1, x2, y2) = sprintf("set arrow from %g,%g to %g,%g nohead lw 2.5 lc rgb %s front", x1, y1, x2, y2, INHIB)
text(s, x, y, how) = sprintf("set label '%s' at %g,%g %s noenhanced", s, x, y, how)
# Cota: linha fina com uma seta em cada ponta; o nome da chave ao lado.
dim(x1, y1, x2, y2) = sprintf("set arrow from %g,%g to %g,%g heads size 0.04,25 lw 1 lc rgb 'black' front", x1, y1, x2, y2)
named(s, x, y, how) = sprintf("set label '%s' at %g,%g %s font ',12' front noenhanced", s, x, y, how)
# Linha de chamada, do nome até a cota, e linha de extensão de uma cota.
lead(x1, y1, x2, y2) = sprintf("set arrow from %g,%g to %g,%g nohead lw 0.8 lc rgb '#404040' front", x1, y1, x2, y2)
# Ponto de um ângulo a (graus) e raio r.
px(r, a) = r * cos(a * pi / 180)
py(r, a) = r * sin(a * pi / 180)

# O segmento: disco de propelente colado ao tubo; o eixo e o sentido +x, de onde
# se medem os ângulos; o diâmetro externo à esquerda.
disk = sprintf("set object 1 circle at 0,0 size 1 fc rgb %s fs solid noborder back", PROP) \
  . "; " . sprintf("set object 9 circle at 0,0 size 1 fs empty border lc rgb %s lw 2.5 front", INHIB)
axis = "set arrow from -0.04,0 to 0.04,0 nohead lw 1 lc rgb 'black' front; set arrow from 0,-0.04 to 0,0.04 nohead lw 1 lc rgb 'black' front" \
  . "; set arrow from 1.06,0 to 1.3,0 head size 0.05,25 filled lw 1.5 lc rgb 'black' front" \
  . "; " . text("+x", 1.33, 0, "left")
cota_De = dim(-1.2, -1, -1.2, 1) . "; " . lead(-1.25, 1, -0.1, 1) . "; " . lead(-1.25, -1, -0.1, -1) \
  . "; " . sprintf("set label 'diametro_externo' at -1.3,0 center rotate by 90 font ',12' front noenhanced")

# A lista das chaves à direita.
KX = 1.55
keys_title(s) = sprintf("set label '%s' at %g,0.95 left font ',14' noenhanced", s, KX)
key(i, s) = sprintf("set label '%s' at %g,%g left font ',11' noenhanced", s, KX, 0.95 - 0.22 - 0.15 * i)

legend = burn(-1.45, -1.38, -1.1, -1.38) . "; " . text("queima", -1.03, -1.38, "left") \
  . "; " . front(-0.35, -1.38, 0, -1.38) . "; " . text("frente depois de queimar x", 0.07, -1.38, "left") \
  . "; " . inhib(1.75, -1.38, 2.1, -1.38) . "; " . text("tubo (colado)", 2.17, -1.38, "left")

start(file, title) = sprintf("unset object; unset arrow; unset label; set output '%s'; set title '%s' noenhanced", file, title) \
  . "; eval disk; eval axis; eval cota_De; eval legend"

# As três camadas de cada forma: a alma como fundida, em branco; o contorno que
# queima; a frente depois de queimar x.
shape_plot(n) = sprintf("plot $%s_porta with filledcurves closed fc rgb 'white' fs solid 1 noborder," \
  . " $%s_queima with lines lw 6 lc rgb %s, $%s_frente with lines lw 2 lc rgb %s", n, n, BURN, n, FRONT)

# Cota de uma largura w atravessada no ponto (x, y) na direção de ângulo a.
across(x, y, a, w) = dim(x - w / 2 * px(1, a), y - w / 2 * py(1, a), x + w / 2 * px(1, a), y + w / 2 * py(1, a))

# --- finocyl ---------------------------------------------------------------
eval start("forma_finocyl.png", 'forma = "finocyl": um círculo e aletas retas')
Ri = finocyl_diametro_alma / 2; w = finocyl_largura_aleta; Lf = finocyl_comprimento_aleta
eval dim(px(Ri, 225), py(Ri, 225), px(Ri, 45), py(Ri, 45))
eval lead(px(Ri, 225) + 0.03, py(Ri, 225) + 0.03, -0.45, -0.55); eval named("diametro_alma", -0.45, -0.6, "right")
eval dim(Ri, -0.16, Ri + Lf, -0.16); eval lead(Ri + Lf, -w / 2, Ri + Lf, -0.2); eval lead(Ri, -0.12, Ri, -0.2)
eval named("comprimento_aleta", Ri + Lf / 2 + 0.05, -0.28, "center")
eval across(0, 0.5, 0, w); eval lead(w / 2 + 0.02, 0.5, 0.22, 0.62); eval named("largura_aleta", 0.24, 0.64, "left")
eval keys_title('forma = "finocyl"')
eval key(0, "diametro_alma: o círculo no eixo")
eval key(1, sprintf("aletas = %d: quantas, igualmente espaçadas,", finocyl_aletas))
eval key(2, "    a primeira em +x")
eval key(3, "largura_aleta: a largura de cada aleta")
eval key(4, "comprimento_aleta: quanto ela passa do círculo")
eval key(5, "aletas_invertidas = false (o padrão)")
eval shape_plot("finocyl")

# --- finocyl com aletas invertidas ------------------------------------------
eval start("forma_finocyl_invertido.png", 'forma = "finocyl", aletas_invertidas = true: aletas de propelente')
Ri = finocyl_invertido_diametro_alma / 2; w = finocyl_invertido_largura_aleta; Lf = finocyl_invertido_comprimento_aleta
eval dim(px(Ri, 225), py(Ri, 225), px(Ri, 45), py(Ri, 45)); eval named("diametro_alma", -0.08, 0.12, "center")
eval dim(Ri - Lf, -0.17, Ri, -0.17); eval lead(Ri - Lf, -w / 2, Ri - Lf, -0.21)
eval named("comprimento_aleta", Ri - Lf / 2, -0.29, "center")
eval across(0, 0.45, 0, w); eval lead(w / 2 + 0.02, 0.45, 0.2, 0.35); eval named("largura_aleta", 0.22, 0.33, "left")
eval keys_title('forma = "finocyl"')
eval key(0, "diametro_alma: o círculo no eixo")
eval key(1, sprintf("aletas = %d, a primeira em +x", finocyl_invertido_aletas))
eval key(2, "largura_aleta: a largura de cada aleta")
eval key(3, "comprimento_aleta: quanto ela entra no círculo,")
eval key(4, "    a partir da borda dele")
eval key(5, "aletas_invertidas = true: as aletas são")
eval key(6, "    propelente dentro do círculo")
eval shape_plot("finocyl_invertido")

# --- estrela -----------------------------------------------------------------
eval start("forma_estrela.png", 'forma = "estrela": triângulos unidos no eixo')
Lp = estrela_comprimento_ponta; w = estrela_largura_ponta
# O triângulo da primeira ponta, com a base no eixo.
eval sprintf("set object 2 polygon from 0,%g to %g,0 to 0,%g to 0,%g fs empty border lc rgb '#404040' lw 1 front", -w / 2, Lp, w / 2, -w / 2)
eval dim(0, -0.26, Lp, -0.26); eval lead(Lp, -0.02, Lp, -0.3); eval lead(0, -w / 2, 0, -0.3)
eval named("comprimento_ponta", Lp / 2, -0.36, "center")
eval dim(-0.08, -w / 2, -0.08, w / 2); eval lead(-0.1, w / 2, -0.02, w / 2); eval lead(-0.1, -w / 2, -0.02, -w / 2)
eval named("largura_ponta", -0.12, 0.02, "right")
eval keys_title('forma = "estrela"')
eval key(0, sprintf("pontas = %d: quantas, igualmente espaçadas,", estrela_pontas))
eval key(1, "    a primeira em +x")
eval key(2, "comprimento_ponta: do eixo até a ponta")
eval key(3, "largura_ponta: a base de cada triângulo,")
eval key(4, "    centrada no eixo (linha fina)")
eval shape_plot("estrela")

# --- lua -----------------------------------------------------------------
eval start("forma_lua.png", 'forma = "lua": um círculo fora do eixo')
Ri = lua_diametro_alma / 2; e = lua_excentricidade
eval sprintf("set arrow from %g,%g to %g,%g nohead lw 1 lc rgb 'black' front; set arrow from %g,%g to %g,%g nohead lw 1 lc rgb 'black' front", e - 0.04, 0, e + 0.04, 0, e, -0.04, e, 0.04)
eval dim(0, -Ri - 0.1, e, -Ri - 0.1); eval lead(0, -0.05, 0, -Ri - 0.14); eval lead(e, -0.05, e, -Ri - 0.14)
eval named("excentricidade", e / 2, -Ri - 0.22, "center")
eval dim(e, -Ri, e, Ri); eval named("diametro_alma", e + 0.04, 0.12, "left")
eval keys_title('forma = "lua"')
eval key(0, "diametro_alma: o círculo")
eval key(1, "excentricidade: do eixo ao centro do círculo,")
eval key(2, "    na direção +x")
eval shape_plot("lua")

# --- fenda_c -----------------------------------------------------------------
eval start("forma_fenda_c.png", 'forma = "fenda_c": uma fenda aberta até a superfície')
w = fenda_c_largura_fenda; s0 = fenda_c_deslocamento_fenda
eval across(0.7, 0, 90, w); eval lead(0.72, w / 2, 0.78, 0.3); eval named("largura_fenda", 0.6, 0.36, "center")
eval dim(s0, -w / 2 - 0.12, 0, -w / 2 - 0.12); eval lead(0, -0.05, 0, -w / 2 - 0.16); eval lead(s0, -w / 2, s0, -w / 2 - 0.16)
eval named("deslocamento_fenda (< 0: atrás do eixo)", s0 / 2, -w / 2 - 0.24, "center")
eval keys_title('forma = "fenda_c"')
eval key(0, "largura_fenda: a largura da fenda,")
eval key(1, "    centrada no eixo x")
eval key(2, "deslocamento_fenda: onde a fenda começa")
eval key(3, "    em x; dali ela vai em +x até a")
eval key(4, "    superfície externa, que ela corta")
eval shape_plot("fenda_c")

# --- d -------------------------------------------------------------------
eval start("forma_d.png", 'forma = "d": tudo além de uma corda')
s0 = d_deslocamento_fenda
eval dim(0, -0.45, s0, -0.45); eval lead(0, -0.05, 0, -0.49)
eval named("deslocamento_fenda", s0 / 2 - 0.05, -0.55, "center")
eval keys_title('forma = "d"')
eval key(0, "deslocamento_fenda: onde a corda corta")
eval key(1, "    o eixo x; a alma é tudo em")
eval key(2, "    x > deslocamento_fenda")
eval shape_plot("d")

# --- x -------------------------------------------------------------------
eval start("forma_x.png", 'forma = "x": duas fendas cruzadas no eixo')
w = x_largura_fenda; Lx = x_comprimento_fenda
eval dim(0, -w / 2 - 0.12, Lx, -w / 2 - 0.12); eval lead(Lx, -w / 2, Lx, -w / 2 - 0.16)
eval named("comprimento_fenda", Lx / 2 + 0.08, -w / 2 - 0.22, "center")
eval across(0, 0.55, 0, w); eval lead(w / 2 + 0.02, 0.55, 0.22, 0.66); eval named("largura_fenda", 0.24, 0.68, "left")
eval keys_title('forma = "x"')
eval key(0, "largura_fenda: a largura das duas fendas")
eval key(1, "comprimento_fenda: do eixo até a ponta de")
eval key(2, "    cada braço, nos dois lados; uma fenda")
eval key(3, "    em x, a outra em y")
eval shape_plot("x")

# --- tubo_e_haste ---------------------------------------------------------
eval start("forma_tubo_e_haste.png", 'forma = "tubo_e_haste": um tubo com uma haste de propelente dentro')
Ri = tubo_e_haste_diametro_alma / 2; Rh = tubo_e_haste_diametro_haste / 2; Rs = tubo_e_haste_diametro_suporte / 2
eval dim(px(Ri, 315), py(Ri, 315), px(Ri, 135), py(Ri, 135))
eval named("diametro_alma", px(Ri, 135) - 0.03, py(Ri, 135) + 0.05, "right")
eval dim(0, -Rh, 0, Rh); eval lead(0.01, -0.6 * Rh, 0.62, -1.13); eval named("diametro_haste", 0.64, -1.16, "left")
eval lead(px(Rs, 330), py(Rs, 330), 0.86, -0.96); eval named("diametro_suporte", 0.88, -0.99, "left")
eval keys_title('forma = "tubo_e_haste"')
eval key(0, "diametro_alma: o tubo, a alma por fora")
eval key(1, "diametro_haste: a haste de propelente,")
eval key(2, "    que queima por fora")
eval key(3, "diametro_suporte: o suporte inerte")
eval key(4, "    no meio da haste (0: sem suporte)")
eval sprintf("set object 3 circle at 0,0 size %g fc rgb %s fs solid border lc rgb %s lw 1 front", Rs, SUPPORT, INHIB)
eval sprintf("set object 4 rect from 3.0,-1.42 to 3.2,-1.34 fc rgb %s fs solid border lc rgb %s", SUPPORT, INHIB)
eval text("suporte inerte", 3.26, -1.38, "left")
eval sprintf("plot $%s_porta with filledcurves closed fc rgb 'white' fs solid 1 noborder," \
  . " $%s_ilhas with filledcurves closed fc rgb %s fs solid 1 noborder," \
  . " $%s_queima with lines lw 6 lc rgb %s, $%s_frente with lines lw 2 lc rgb %s", \
  "tubo_e_haste", "tubo_e_haste", PROP, "tubo_e_haste", BURN, "tubo_e_haste", FRONT)

# --- contorno -------------------------------------------------------------
eval start("forma_contorno.png", 'forma = "contorno": um polígono desenhado ponto a ponto')
eval "set arrow from -1.0,0 to 1.0,0 nohead lw 0.8 lc rgb '#808080' back; set arrow from 0,-1.0 to 0,1.0 nohead lw 0.8 lc rgb '#808080' back"
eval text("y", 0.04, 0.9, "left")
eval keys_title('forma = "contorno"')
eval key(0, "[segmento.contorno]")
eval key(1, 'unidade = "mm": a unidade dos pontos')
eval key(2, "pontos = [[x1, y1], [x2, y2], ...]: os")
eval key(3, "    vértices em ordem (1, 2, 3 ...); o último")
eval key(4, "    liga ao primeiro; o polígono não pode se")
eval key(5, "    cruzar e tem ao menos três pontos")
eval sprintf("plot $%s_porta with filledcurves closed fc rgb 'white' fs solid 1 noborder," \
  . " $%s_queima with lines lw 6 lc rgb %s, $%s_frente with lines lw 2 lc rgb %s," \
  . " $%s_pontos using 1:2 with points pt 7 ps 1 lc rgb 'black'," \
  . " $%s_pontos using ($1 + 0.09 * sgn($1)):($2 + 0.09 * sgn($2)):3 with labels font ',12' tc rgb 'black'", \
  "contorno", "contorno", BURN, "contorno", FRONT, "contorno", "contorno")
