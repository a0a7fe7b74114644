import type { ReactNode } from "react";

export function SettingsGroup({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="mb-8">
      <h3 className="mb-3 text-xs font-semibold tracking-wider uppercase opacity-60">{title}</h3>
      <div className="rounded-xl [&>*+*]:border-t [&>*+*]:border-border border border-border bg-secondary/40">
        {children}
      </div>
    </section>
  );
}

export function SettingsRow({ title, subtitle, children }: { title: string; subtitle?: string; children: ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-6 px-5 py-4">
      <div>
        <div className="text-sm font-medium">{title}</div>
        {subtitle !== undefined && <div className="mt-0.5 text-xs opacity-60">{subtitle}</div>}
      </div>
      {children}
    </div>
  );
}
