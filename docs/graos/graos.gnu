# Os dez tipos de grão do tervol em corte: à esquerda o corte transversal (no
# meio do comprimento), à direita o corte longitudinal, com o bocal à direita.
# Laranja: superfície que queima; cinza: superfície inibida; setas: sentido em
# que a queima avança. Gera tipo01.png ... tipo10.png neste diretório:
#
#   cd docs/graos && gnuplot graos.gnu
#
# Medidas do desenho (sem escala real): comprimento 4, raio externo 1, raio da
# alma 0,4; cones de raio 0,3 a 0,7; tampão do tipo 10 de comprimento 1.
# As cotas dão o nome de cada medida do arquivo de parâmetros: De (linha 3),
# Di (linha 4), L (linha 5), D1 e D2 os dois diâmetros do cone (linhas 9 e 10,
# em qualquer ordem) e Lt o comprimento do tampão (linha 11).

set encoding utf8
set term png nocrop enhanced size 1000, 440 font ',12'
set title font ',15'
unset border
unset tics
unset key
set size ratio -1
set xrange [-3.7:5.1]
set yrange [-1.95:1.45]
set lmargin 0
set rmargin 0
set tmargin 2.5
set bmargin 0

PROP = "'#e8d5a0'"
BURN = "'#e0651b'"
INHIB = "'#5a5a5a'"
ARROW = "'#b03a2e'"
cx = -2.2            # centro do corte transversal
L = 4.0; Re = 1.0; Ri = 0.4

# Linhas e setas, espelhadas no eixo quando o nome termina em m.
burn(x1, y1, x2, y2) = sprintf("set arrow from %g,%g to %g,%g nohead lw 6 lc rgb %s front", x1, y1, x2, y2, BURN)
inhib(x1, y1, x2, y2) = sprintf("set arrow from %g,%g to %g,%g nohead lw 2.5 lc rgb %s front", x1, y1, x2, y2, INHIB)
unlit(x1, y1, x2, y2) = sprintf("set arrow from %g,%g to %g,%g nohead lw 2.5 dt 2 lc rgb %s front", x1, y1, x2, y2, INHIB)
step(x, y, dx, dy) = sprintf("set arrow from %g,%g to %g,%g head size 0.09,25 filled lw 2 lc rgb %s front", x, y, x + dx, y + dy, ARROW)
burnm(x1, y1, x2, y2) = burn(x1, y1, x2, y2) . "; " . burn(x1, -y1, x2, -y2)
inhibm(x1, y1, x2, y2) = inhib(x1, y1, x2, y2) . "; " . inhib(x1, -y1, x2, -y2)
unlitm(x1, y1, x2, y2) = unlit(x1, y1, x2, y2) . "; " . unlit(x1, -y1, x2, -y2)
edge(x1, y1, x2, y2) = sprintf("set arrow from %g,%g to %g,%g nohead lw 1 lc rgb '#a89060' front", x1, y1, x2, y2)
stepm(x, y, dx, dy) = step(x, y, dx, dy) . "; " . step(x, -y, dx, -dy)
# Propelente: um quadrilátero (e o seu espelho) de vértices dados em ordem.
quad(x1, y1, x2, y2, x3, y3, x4, y4) = sprintf("set object polygon from %g,%g to %g,%g to %g,%g to %g,%g to %g,%g fc rgb %s fs solid border lc rgb %s back", x1, y1, x2, y2, x3, y3, x4, y4, x1, y1, PROP, PROP)
quadm(x1, y1, x2, y2, x3, y3, x4, y4) = quad(x1, y1, x2, y2, x3, y3, x4, y4) . "; " . quad(x1, -y1, x2, -y2, x3, -y3, x4, -y4)
# Corte transversal: disco de propelente e, quando r > 0, a alma de raio r;
# cada contorno laranja (queima) ou cinza (inibido).
disk(outer_burns) = sprintf("set object circle at %g,0 size %g fc rgb %s fs solid border lc rgb %s lw %g back", cx, Re, PROP, outer_burns ? BURN : INHIB, outer_burns ? 6 : 2.5)
port(r) = sprintf("set object circle at %g,0 size %g fc rgb 'white' fs solid border lc rgb %s lw 6 back", cx, r, BURN)
text(s, x, y, how) = sprintf("set label '%s' at %g,%g %s noenhanced", s, x, y, how)
# Cota: linha fina com uma seta em cada ponta e o nome da medida.
dim(x1, y1, x2, y2) = sprintf("set arrow from %g,%g to %g,%g heads size 0.06,25 lw 1 lc rgb 'black' front", x1, y1, x2, y2)
named(s, x, y, how) = sprintf("set label '%s' at %g,%g %s font ',13' front noenhanced", s, x, y, how)
# De à esquerda do corte longitudinal; L (de x1 a x2) acima dele; Di na alma
# do corte transversal.
cota_De = dim(-0.85, -Re, -0.85, Re) . "; " . named("De", -0.72, 0, "left")
cota_L(x1, x2) = dim(x1, Re + 0.2, x2, Re + 0.2) . "; " . named("L", (x1 + x2) / 2, Re + 0.32, "center")
cota_Di(r) = dim(cx - r, 0, cx + r, 0) . "; " . named("Di", cx, 0.13, "center")

legend = text("corte transversal", cx, -1.35, "center") . "; " . text("corte longitudinal", L / 2, -1.35, "center") \
  . "; " . text("bocal →", L + 0.25, 0, "left") \
  . "; " . burn(-3.4, -1.75, -2.9, -1.75) . "; " . text("queima", -2.8, -1.75, "left") \
  . "; " . inhib(-1.5, -1.75, -1.0, -1.75) . "; " . text("inibida", -0.9, -1.75, "left") \
  . "; " . step(0.6, -1.75, 0.45, 0) . "; " . text("avanço da queima", 1.2, -1.75, "left")

do for [t = 1:10] {
  unset object
  unset arrow
  unset label
  set output sprintf("tipo%02d.png", t)
  eval legend
  eval cota_De
  if (t != 10) { eval cota_L(0, L) }

  if (t == 1) {
    set title "Tipo 1: cilíndrico, queima de cigarro (só a face do bocal)"
    eval disk(0)
    eval quad(0, -Re, L, -Re, L, Re, 0, Re)
    eval burn(L, -Re, L, Re)
    eval inhibm(0, Re, L, Re)
    eval inhib(0, -Re, 0, Re)
    eval step(L, 0.5, -0.45, 0); eval step(L, -0.5, -0.45, 0)
  }
  if (t == 2 || t == 3 || t == 6 || t == 7) {
    if (t == 2) { set title "Tipo 2: tubular, queima interna (só a alma)" }
    if (t == 3) { set title "Tipo 3: tubular, queima em toda a superfície" }
    if (t == 6) { set title "Tipo 6: tubular com as duas coroas desinibidas (BATES)" }
    if (t == 7) { set title "Tipo 7: tubular com uma coroa desinibida" }
    eval disk(t == 3)
    eval port(Ri)
    eval cota_Di(Ri)
    eval quadm(0, Ri, L, Ri, L, Re, 0, Re)
    eval burnm(0, Ri, L, Ri)
    eval stepm(L / 2, Ri, 0, t == 3 ? 0.25 : 0.35)
    if (t == 3) { eval burnm(0, Re, L, Re); eval stepm(L / 2 + 0.9, Re, 0, -0.25); eval stepm(L / 2 - 0.9, Re, 0, -0.25) } else { eval inhibm(0, Re, L, Re) }
    if (t == 3 || t == 6 || t == 7) { eval burnm(0, Ri, 0, Re); eval stepm(0, 0.7, 0.4, 0) } else { eval inhibm(0, Ri, 0, Re) }
    if (t == 3 || t == 6) { eval burnm(L, Ri, L, Re); eval stepm(L, 0.7, -0.4, 0) } else { eval inhibm(L, Ri, L, Re) }
  }
  if (t == 4) {
    set title "Tipo 4: tubular, alma acesa aos poucos (taxa de ativação constante)"
    xf = 2.8; r0 = 0.75
    eval disk(0)
    eval port(Ri + (r0 - Ri) * (xf - L / 2) / xf)
    eval quadm(0, r0, xf, Ri, L, Ri, L, Re)
    eval quadm(0, r0, L, Re, 0, Re, 0, r0)
    eval burnm(0, r0, xf, Ri)
    eval unlitm(xf, Ri, L, Ri)
    eval inhibm(0, Re, L, Re)
    eval inhibm(0, r0, 0, Re)
    eval inhibm(L, Ri, L, Re)
    eval stepm(0.9, r0 - (r0 - Ri) * 0.9 / xf, 0.05, 0.35)
    eval step(1.2, 0, 1.4, 0)
    eval text("frente de ativação", 1.9, 0.16, "center")
    eval dim(L - 0.1, -Ri, L - 0.1, Ri); eval named("Di", L - 0.2, -0.2, "right")
    eval text("ainda apagada", (xf + L) / 2, 0.28, "center")
  }
  if (t == 5) {
    set title "Tipo 5: cilindro maciço, superfície externa e as duas faces"
    eval disk(1)
    eval quad(0, -Re, L, -Re, L, Re, 0, Re)
    eval burnm(0, Re, L, Re)
    eval burn(0, -Re, 0, Re)
    eval burn(L, -Re, L, Re)
    eval stepm(L / 2, Re, 0, -0.35)
    eval step(0, 0.3, 0.4, 0); eval step(L, 0.3, -0.4, 0)
  }
  if (t >= 8) {
    r1 = 0.3; r2 = 0.7
    x0 = (t == 10) ? 1.0 : 0.0     # começo do cone
    if (t == 8) { set title "Tipo 8: alma em tronco de cone, coroas inibidas" }
    if (t == 9) { set title "Tipo 9: alma em tronco de cone, coroas desinibidas" }
    if (t == 10) { set title "Tipo 10: alma em tronco de cone fechada por um tampão maciço" }
    eval disk(0)
    eval port(r1 + (r2 - r1) * (L / 2 - x0) / (L - x0))
    eval quadm(x0, r1, L, r2, L, Re, x0, Re)
    eval burnm(x0, r1, L, r2)
    eval stepm((x0 + L) / 2, (r1 + r2) / 2, -0.04, 0.35)
    eval dim(x0 + 0.15, -r1, x0 + 0.15, r1); eval named("D1", x0 + 0.27, 0, "left")
    eval dim(L - 0.15, -r2, L - 0.15, r2); eval named("D2", L - 0.27, 0, "right")
    eval inhibm(0, Re, L, Re)
    if (t == 9) { eval burnm(0, r1, 0, Re); eval stepm(0, 0.65, 0.4, 0) }
    if (t == 8) { eval inhibm(0, r1, 0, Re) }
    if (t == 9 || t == 10) { eval burnm(L, r2, L, Re); eval stepm(L, 0.85, -0.4, 0) } else { eval inhibm(L, r2, L, Re) }
    if (t == 10) {
      eval quad(0, -Re, x0, -Re, x0, Re, 0, Re)
      eval burn(x0, -r1, x0, r1)
      eval step(x0, 0, -0.4, 0)
      eval inhib(0, -Re, 0, Re)
      eval text("tampão", x0 / 2, 0.5, "center")
      eval cota_L(x0, L)
      eval dim(0, Re + 0.2, x0, Re + 0.2); eval named("Lt", x0 / 2, Re + 0.32, "center")
      eval edge(x0, r1, x0, Re); eval edge(x0, -r1, x0, -Re)
    }
  }
  plot NaN notitle
}
