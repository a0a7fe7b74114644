import { pageRows, SETTINGS_PAGE_GROUPS, type SettingsSectionId } from "../../preferences/userSettings";
import { SettingRow, SwitchCard, type SettingRowProps } from "./SettingRow";
import { SettingsGroup } from "./SettingsGroup";

interface SettingsSectionProps extends Omit<SettingRowProps, "entry"> {
  section: SettingsSectionId;
}

/** The groups of one section of the settings page, each with the rows the settings table gives it. */
export function SettingsSection({ section, ...props }: SettingsSectionProps) {
  return SETTINGS_PAGE_GROUPS.filter((group) => group.section === section).map((group) => {
    const rows = pageRows(group.id).filter(({ row }) => row.shownWhen === undefined || props.settings[row.shownWhen]);
    switch (group.layout) {
      case "rows":
        return (
          <SettingsGroup key={group.id} title={group.title}>
            {rows.map((entry) => (
              <SettingRow key={entry.key} entry={entry} {...props} />
            ))}
          </SettingsGroup>
        );
      case "cards":
        return (
          <section key={group.id} className="mb-8">
            <h3 className="mb-3 text-xs font-semibold tracking-wider uppercase opacity-60">{group.title}</h3>
            <div className="grid grid-cols-2 gap-3">
              {rows.map((entry) => (
                <SwitchCard
                  key={entry.key}
                  entry={entry}
                  settings={props.settings}
                  actions={props.actions}
                  notes={props.notes}
                />
              ))}
            </div>
          </section>
        );
      case "alone":
        return rows.map((entry) => <SettingRow key={entry.key} entry={entry} {...props} />);
    }
  });
}
