set term png nocrop enhanced size 1280, 720
set out './output/Finocyl KNSB_resumo.png'
set encoding utf8
set label 'Finocyl KNSB' at screen 0.500, 0.950 center font ',20' noenhanced
set label 'J446 (classe e empuxo médio da queima NFPA 1125)' at screen 0.500, 0.895 center font ',16' noenhanced
set object 1 rectangle from screen 0.700, 0.130 to screen 0.985, 0.840 behind fillcolor rgb '#f4f4f4' fillstyle solid 1.0 border linecolor rgb '#808080'
set label 'Impulso total' at screen 0.712, 0.795 left noenhanced
set label '796.73 N·s' at screen 0.973, 0.795 right noenhanced
set label 'Classe' at screen 0.712, 0.757 left noenhanced
set label 'J' at screen 0.973, 0.757 right noenhanced
set label 'Empuxo médio (toda a execução)' at screen 0.712, 0.719 left noenhanced
set label '442.87 N' at screen 0.973, 0.719 right noenhanced
set label 'Empuxo máximo' at screen 0.712, 0.681 left noenhanced
set label '660.79 N' at screen 0.973, 0.681 right noenhanced
set label 'Tempo de queima total' at screen 0.712, 0.643 left noenhanced
set label '1.799 s' at screen 0.973, 0.643 right noenhanced
set label 'Pressão máxima (absoluta)' at screen 0.712, 0.605 left noenhanced
set label '25.66 bar' at screen 0.973, 0.605 right noenhanced
set label 'Isp (massa embarcada)' at screen 0.712, 0.567 left noenhanced
set label '131.3 s' at screen 0.973, 0.567 right noenhanced
set label 'c* entregue' at screen 0.712, 0.529 left noenhanced
set label '932 m/s' at screen 0.973, 0.529 right noenhanced
set label 'Cf ideal / entregue' at screen 0.712, 0.491 left noenhanced
set label '1.484 / 1.352' at screen 0.973, 0.491 right noenhanced
set label 'Pressão de saída' at screen 0.712, 0.453 left noenhanced
set label '0.11 a 0.85 bar' at screen 0.973, 0.453 right noenhanced
set label 'Saída ótima' at screen 0.712, 0.415 left noenhanced
set label '30.7 mm' at screen 0.973, 0.415 right noenhanced
set label 'Kn inicial / máx. / final' at screen 0.712, 0.377 left noenhanced
set label '204 / 204 / 44' at screen 0.973, 0.377 right noenhanced
set label 'Alma/garganta inicial / mín.' at screen 0.712, 0.339 left noenhanced
set label '1.96 / 1.78' at screen 0.973, 0.339 right noenhanced
set label 'Fluxo máx. na alma' at screen 0.712, 0.301 left noenhanced
set label '1694 kg/(m²·s) (seg. 3)' at screen 0.973, 0.301 right noenhanced
set label 'Carregamento volumétrico' at screen 0.712, 0.263 left noenhanced
set label '73.3 %' at screen 0.973, 0.263 right noenhanced
set label 'Fim do web' at screen 0.712, 0.225 left noenhanced
set label '1.023 a 1.781 s' at screen 0.973, 0.225 right noenhanced
set label 'Avisos de projeto:' at screen 0.712, 0.167 left font ',13' noenhanced
set lmargin at screen 0.08
set rmargin at screen 0.62
set tmargin at screen 0.840
set bmargin at screen 0.130
set grid
set key at screen 0.35, 0.03 center bottom horizontal
set xlabel 't (s)'
set ylabel 'Empuxo (N)'
set y2label 'Pressão absoluta na câmara (bar)' textcolor rgb '#c0392b'
set ytics nomirror
set y2tics textcolor rgb '#c0392b'
set yrange [0:*]
set y2range [0:*]
plot './output/Finocyl KNSB.txt' using 2:3 axes x1y1 title 'Empuxo' with lines linetype -1 linewidth 2, './output/Finocyl KNSB.txt' using 2:5 axes x1y2 title 'Pressão' with lines linewidth 2 linecolor rgb '#c0392b'
