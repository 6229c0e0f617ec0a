set term png nocrop enhanced size 1400, 900
set out './output/Alvo_varredura.png'
set encoding utf8
set multiplot layout 2, 2 title 'Varredura de bocal.diametro_garganta: Alvo; alvo: pressao_maxima = 40.0000 bar (4.0000 MPa) com bocal.diametro_garganta = 6.579244 mm' noenhanced
set grid
set datafile missing '-'
set xlabel 'bocal.diametro_garganta (mm)' noenhanced
set style textbox opaque noborder
set arrow 1 from first 6.579243510, graph 0 to first 6.579243510, graph 1 nohead dt 4 lw 2 lc rgb '#e07000' front
set label 1 '6.579244 mm' at first 6.579243510, graph 0.93 left offset 0.8, 0 textcolor rgb '#e07000' boxed front noenhanced
set ylabel 'Impulso total (N·s)'
set key off
plot './output/Alvo_varredura.txt' using 1:2 with linespoints pt 7 lw 2 lc rgb '#1f4e9a'
set ylabel 'Pressão máxima (bar)'
set key below horizontal
set label 2 '' at 6.579243510, 39.999999680 point pt 7 ps 2.5 lc rgb '#e07000' front
plot './output/Alvo_varredura.txt' using 1:4 title 'pressão máxima' with linespoints pt 7 lw 2 lc rgb '#b02020', 103.4 title 'limite da câmara (10.34 MPa)' with lines dt 2 lw 2 lc rgb '#000000', 70.0 title 'faixa de projeto (3 a 7 MPa)' with lines dt 3 lw 2 lc rgb '#208020', 30.0 notitle with lines dt 3 lw 2 lc rgb '#208020'
unset label 2
set ylabel 'Kn'
plot './output/Alvo_varredura.txt' using 1:8 title 'Kn inicial' with linespoints pt 7 lw 2 lc rgb '#6a3d9a', './output/Alvo_varredura.txt' using 1:9 title 'Kn máximo' with linespoints pt 5 lw 2 lc rgb '#1f78b4'
set ylabel 'Fluxo de massa máximo na alma (kg/(m²·s))'
plot './output/Alvo_varredura.txt' using 1:10 title 'fluxo máximo na alma' with linespoints pt 7 lw 2 lc rgb '#b15928', 1406 title 'limite de queima erosiva (1406 kg/(m²·s))' with lines dt 2 lw 2 lc rgb '#000000'
unset multiplot
