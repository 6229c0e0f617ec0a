set term png nocrop enhanced size 1400, 900
set out './output/Varredura finocyl_varredura.png'
set encoding utf8
set multiplot layout 2, 2 title 'Varredura de segmento.3.comprimento_aleta: Varredura finocyl' noenhanced
set grid
set datafile missing '-'
set xlabel 'segmento.3.comprimento_aleta (mm)' noenhanced
set ylabel 'Impulso total (N·s)'
set key off
plot './output/Varredura finocyl_varredura.txt' using 1:2 with linespoints pt 7 lw 2 lc rgb '#1f4e9a'
set ylabel 'Pressão máxima (bar)'
set key below horizontal
plot './output/Varredura finocyl_varredura.txt' using 1:4 title 'pressão máxima' with linespoints pt 7 lw 2 lc rgb '#b02020', 103.4 title 'limite da câmara (10.34 MPa)' with lines dt 2 lw 2 lc rgb '#000000', 70.0 title 'faixa de projeto (3 a 7 MPa)' with lines dt 3 lw 2 lc rgb '#208020', 30.0 notitle with lines dt 3 lw 2 lc rgb '#208020'
set ylabel 'Kn'
plot './output/Varredura finocyl_varredura.txt' using 1:8 title 'Kn inicial' with linespoints pt 7 lw 2 lc rgb '#6a3d9a', './output/Varredura finocyl_varredura.txt' using 1:9 title 'Kn máximo' with linespoints pt 5 lw 2 lc rgb '#1f78b4'
set ylabel 'Fluxo de massa máximo na alma (kg/(m²·s))'
plot './output/Varredura finocyl_varredura.txt' using 1:10 title 'fluxo máximo na alma' with linespoints pt 7 lw 2 lc rgb '#b15928', 1406 title 'limite de queima erosiva (1406 kg/(m²·s))' with lines dt 2 lw 2 lc rgb '#000000'
unset multiplot
