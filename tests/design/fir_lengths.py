#!/usr/bin/python3
"""The FIR estimate by SciPy: for each case, the first fixed window whose table attenuation
reaches A and Kaiser, each from the textbook length shortened while, or lengthened until, the
stopband of scipy.signal.firwin (no scaling) reaches A on a grid of 2^17 points; Kaiser when it
is shorter or the only one. Prints (case) (window, length); fir_design_test.cpp holds them.

    /usr/bin/python3 tests/design/fir_lengths.py
"""
import math, numpy as np
from scipy import signal
W=["boxcar","bartlett","hann","hamming","blackman","kaiser"]
TAB=[(21,1.8),(25,4.2),(44,6.2),(53,6.6),(74,11.0)]
def beta(a):
    return 0 if a<=20 else (0.1102*(a-8.7) if a>50 else 0.5842*(a-21)**0.4+0.07886*(a-21))
def att(band,fs,f1,f2,f3,f4,win,n,b):
    c1=(f1+f3)/2; c2=(f2+f4)/2
    w=("kaiser",b) if win==5 else W[win]
    if n<1: return -1
    pz = band in (0,3)
    cut = c1 if band<2 else [c1,c2]
    try: h=signal.firwin(n,cut,window=w,pass_zero=pz,scale=False,fs=fs)
    except ValueError: return -1
    wgrid=np.linspace(0,np.pi,1<<17)
    om=lambda f:2*np.pi*f/fs
    if band==0: m=(wgrid>=om(f3))
    elif band==1: m=(wgrid<=om(f1))
    elif band==2: m=(wgrid<=om(f3))|(wgrid>=om(f4))
    else: m=(wgrid>=om(f1))&(wgrid<=om(f2))
    _,H=signal.freqz(h,worN=wgrid[m])
    return -20*np.log10(np.max(np.abs(H)))
def length(band,fs,f1,f2,f3,f4,a,win):
    dw=(2*np.pi*(f3-f1)/fs) if band<2 else min(2*np.pi*(f4-f2)/fs,2*np.pi*(f1-f3)/fs)
    if win<5: n=int(TAB[win][1]*np.pi/dw+0.5)
    else:
        df=dw/(2*np.pi); n=int((a-7.95)/(14.36*df)+0.5) if a>20 else int(0.9/df+0.5)
    step=2 if band in (1,3) else 1
    if step==2 and n%2==0: n+=1
    n=max(n,1); b=beta(a)
    if att(band,fs,f1,f2,f3,f4,win,n,b)>=a:
        while n-step>=1 and att(band,fs,f1,f2,f3,f4,win,n-step,b)>=a: n-=step
        return n
    while n<=2000:
        n+=step
        if att(band,fs,f1,f2,f3,f4,win,n,b)>=a: return n
    return -1
def est(band,fs,f1,f2,f3,f4,a):
    fixed=next((i for i,(t,_) in enumerate(TAB) if t>=a),None)
    fl=length(band,fs,f1,f2,f3,f4,a,fixed) if fixed is not None else -1
    k=length(band,fs,f1,f2,f3,f4,a,5)
    if fl<0 or (k>0 and k<fl): return 5,k
    return fixed,fl
for c in [(0,48000,6000,0,18000,0,15),(0,48000,6000,0,18000,0,60),(1,48000,6000,0,18000,0,15),(0,48000,6000,0,18000,0,21),(0,48000,6000,0,18000,0,80),(0,48000,6000,0,9000,0,40),(3,48000,9000,15000,6000,18000,50)]:
    print(c, est(*c))
